/*
 * Draws a small client shell, two navigation stacks in a tab bar inside a side menu, and compares
 * the rendered frame with stored pictures. The fixture fills the shared bar appearances, builds
 * the screens and installs the container as root; a test then drives it by taps or direct pushes,
 * advances the clock until motion has ended, and calls matches(). The appearances are static state
 * shared with other tests in the process, so the fixture's destructor resets them.
 */
#include "platform/ui/SideMenuViewController.h"

#include "platform/host/HeadlessHost.h"
#include "platform/layers/Layer.h"
#include "platform/ui/Application.h"
#include "platform/ui/AutomationDriver.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/support/Snapshots.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit {
namespace {

// Channels are bytes over 255, so 0x44 becomes 68 / 255, about 0.267. The divisor must stay a
// double: integer division would turn these channels into 0.
const Color kAccent{0x44 / 255.0, 0xC0 / 255.0, 0xFE / 255.0};
const Color kMuted{0x3E / 255.0, 0x77 / 255.0, 0x93 / 255.0};

// Builds a label that belongs to no view yet; it shows up once the caller adds the result to a
// parent.
std::shared_ptr<Label> label(const std::string& text, const Rect& frame, double size, const Color& color) {
    auto view = std::make_shared<Label>(frame);
    view->setText(text);
    view->setFont(Font::systemFont(size));
    view->setTextColor(color);
    return view;
}

// A tab's root screen: a menu button on the left of the bar, a coloured panel and a few rows.
class TabScreen : public ViewController {
public:
    // The title has to be in place before the view loads, because viewDidLoad reads it back for
    // the heading on the panel.
    TabScreen(std::string title, Color panel) : panel_(panel) { setTitle(std::move(title)); }

protected:
    void viewDidLoad() override {
        // Keeps the view from reaching under the bars, so the y values below count from the lower
        // edge of the navigation bar.
        setEdgesForExtendedLayout(RectEdge::None);
        view()->setBackgroundColor(Color::white());
        // 16 + 343 + 16 fills the 375-point width. The heading is a sibling of the panel, not a
        // child: its frame is in the screen's coordinates, and it must be added after the panel to
        // be drawn over it.
        auto panel = std::make_shared<View>(Rect{16, 16, 343, 160});
        panel->setBackgroundColor(panel_);
        panel->layer().setCornerRadius(8);
        view()->addSubview(panel);
        view()->addSubview(label(title() + " 90天", {32, 32, 300, 24}, 17, Color::white()));
        for (int row = 0; row < 5; ++row) {
            // Rows follow each other without gaps: row 0 starts at 200 and row 4 at 376. The
            // literal 200.0 makes the sum a double; a plain int variable inside the braces would
            // be a narrowing conversion and not compile.
            view()->addSubview(label("第 " + std::to_string(row + 1) + " 行  Row " + std::to_string(row + 1),
                                     {16, 200.0 + 44 * row, 343, 44}, 15, Color::darkGray()));
        }
        auto menuButton = std::make_shared<Button>(ButtonType::Custom, Rect{0, 20, 44, 44});
        menuButton->setTitle("☰", ControlState::Normal);
        menuButton->titleLabel().setFont(Font::systemFont(20));
        // The screen holds the button through its navigation item, so a strong capture in the
        // handler would close an ownership cycle. weak_from_this() works here because the screen
        // is already owned by a shared_ptr; in the constructor it would still be empty.
        const std::weak_ptr<ViewController> weak = weak_from_this();
        menuButton->addTarget(
            [weak](Control&) {
                const auto self = weak.lock();
                // The container is looked up at the tap rather than at load time, so the screen
                // need not be inside a side menu when its view loads. Without a container, or with
                // the screen gone, the tap does nothing.
                if (const auto container = self ? self->sideMenuViewController() : nullptr) {
                    container->presentLeftMenuViewController();
                }
            },
            ControlEvents::TouchUpInside);
        navigationItem()->setLeftBarButtonItem(std::make_shared<BarButtonItem>(menuButton));
    }

private:
    Color panel_;
};

class DetailScreen : public ViewController {
protected:
    void viewDidLoad() override {
        setEdgesForExtendedLayout(RectEdge::None);
        view()->setBackgroundColor(Color::withWhite(0.94));
        view()->addSubview(label("商户详情 Detail", {16, 24, 343, 30}, 20, Color::black()));
    }
};

class MenuScreen : public ViewController {
protected:
    void viewDidLoad() override {
        auto avatar = std::make_shared<View>(Rect{24, 60, 72, 72});
        avatar->setBackgroundColor(kAccent);
        // Half of the 72-point side, which turns the square into a circle.
        avatar->layer().setCornerRadius(36);
        view()->addSubview(avatar);
        view()->addSubview(label("张三", {110, 84, 150, 24}, 14, Color::white()));
        const char* items[] = {"版本号-V1.0", "清理缓存", "退出"};
        for (int i = 0; i < 3; ++i) {
            // The rows stand 90 points apart, at 240, 330 and 420.
            view()->addSubview(label(items[i], {40, 240.0 + 90 * i, 200, 24}, 15, Color::white()));
        }
    }
};

// The shell of the client in small: a tab bar of two navigation stacks inside the side menu, drawn
// by the headless host.
class ShellDemonstration : public zova::test::RuntimeTest {
protected:
    // The members below are already constructed when this body runs. The appearances are filled
    // before the navigation controllers are made and before the container becomes root, so the
    // bars come up with these colours.
    ShellDemonstration() {
        zova::test::pinFonts();
        NavigationBar::appearance().barTintColor = Color::black();
        NavigationBar::appearance().tintColor = Color::white();
        NavigationBar::appearance().titleTextAttributes = {Font::systemFont(17), Color::white()};
        TabBar::appearance().barTintColor = Color::black();
        TabBar::appearance().tintColor = kAccent;
        TabBarItem::appearance().setTitleColor(kMuted, ControlState::Normal);
        TabBarItem::appearance().setTitleColor(kAccent, ControlState::Selected);

        // The icons are plain black shapes used as templates: the bar recolours them, and with no
        // selected image given the same shape serves both states.
        trends->setTabBarItem(std::make_shared<TabBarItem>("效果控", Image::withColor(Color::black(), {24, 24}, 2),
                                                          nullptr));
        shops->setTabBarItem(std::make_shared<TabBarItem>("比邻", Image::withColor(Color::black(), {20, 24}, 2),
                                                         nullptr));
        // The tab items sit on the inner screens, not on the navigation controllers that wrap
        // them, so the bar has to reach the items through the wrappers.
        tabs->setViewControllers({std::make_shared<NavigationController>(trends),
                                  std::make_shared<NavigationController>(shops)});
        container->setBackgroundImage(Image::withColor({0.13, 0.17, 0.3}, {375, 667}, 2));
        container->setContentViewShadowColor(Color::black());
        container->setContentViewShadowOffset({0, 0});
        container->setContentViewShadowOpacity(0.6);
        container->setContentViewShadowRadius(12);
        container->setMenuPreferredStatusBarStyle(StatusBarStyle::LightContent);

        app.window()->setBackgroundColor(Color::white());
        app.window()->makeKeyAndVisible();
        // The status bar shows the time of the local zone: left out of the stored pictures.
        app.setStatusBarHidden(true);
        // Installed last, after the menu's background, shadow and status bar style are set, so the
        // first layout already has them.
        app.setRootViewController(container);
    }

    ~ShellDemonstration() override {
        NavigationBar::appearance() = {};
        TabBar::appearance() = {};
        TabBarItem::appearance() = {};
    }

    ::testing::AssertionResult matches(const std::string& name) {
        // Returning the AssertionResult instead of a bool carries the comparison's own message
        // into the EXPECT_TRUE of the caller.
        return zova::test::matchesSnapshot(*driver.snapshot(), zova::test::storedSnapshot(__FILE__, name));
    }

    // The declaration order matters: host is built from the window of app, driver from the parts
    // of host, and container from tabs. Members are destroyed in reverse, so the driver goes
    // before the host and the host before the application.
    Application app{nullptr};
    HeadlessHost host{app.window(), env_.loop(), env_.clock()};
    AutomationDriver driver{host.window(), host.pointer(), host.compositor(), env_.loop()};
    std::shared_ptr<TabScreen> trends = std::make_shared<TabScreen>("效果控", Color{0.95, 0.45, 0.1});
    std::shared_ptr<TabScreen> shops = std::make_shared<TabScreen>("比邻", Color{0.16, 0.5, 0.93});
    std::shared_ptr<TabBarController> tabs = std::make_shared<TabBarController>();
    std::shared_ptr<SideMenuViewController> container =
        std::make_shared<SideMenuViewController>(tabs, std::make_shared<MenuScreen>());
};

TEST_F(ShellDemonstration, TheTabsAtRest) {
    EXPECT_TRUE(matches("shell-tabs"));
}

TEST_F(ShellDemonstration, TheMenuOpensFromTheBarsMenuButton) {
    // A failed tap ends the test here, since the later checks would say nothing about the menu.
    ASSERT_TRUE(driver.tap(ViewQuery::withText("☰"))) << driver.lastError();
    // One second outlasts the slide; a picture taken earlier would catch the content on its way.
    driver.advance(1);
    ASSERT_TRUE(container->isLeftMenuVisible());
    EXPECT_TRUE(matches("shell-menu"));
}

TEST_F(ShellDemonstration, ThePushedDetailInTheSecondTab) {
    // Brings the second stack on screen first, so the push below happens in the visible tab.
    ASSERT_TRUE(driver.tap(ViewQuery::withText("比邻"))) << driver.lastError();
    auto detail = std::make_shared<DetailScreen>();
    detail->setTitle("详情");
    // Must be set before the push, which is when the navigation controller looks at it to decide
    // whether the tab bar leaves.
    detail->setHidesBottomBarWhenPushed(true);
    shops->navigationController()->pushViewController(detail, true);
    driver.advance(1);
    EXPECT_TRUE(matches("shell-pushed"));
}

}  // namespace
}  // namespace kit
