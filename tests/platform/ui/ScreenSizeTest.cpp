/*
 * Starts the application at several screen sizes and checks that the window, the bars, the content
 * and the host's picture take the configured size. The size is given to the test runtime as a
 * setting, before the screen is read and the application is created. The host then settles, after
 * which frames are compared in points and the snapshot in pixels.
 */
#include "platform/ui/Screen.h"

#include "platform/host/HeadlessHost.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kit {
namespace {

// Width and height are in points; scale is the number of pixels per point.
struct ScreenCase {
    double width;
    double height;
    double scale;
};

// The application at each screen size of the setting "device.screen": a tab bar controller
// holding a navigation controller, as the client's main screen does.
class ScreenSizes : public ::testing::TestWithParam<ScreenCase> {
protected:
    // A member, so the settings are in force before the test body asks for the main screen.
    zova::test::TestRuntime env_{
        Json{{"device", {{"screen", {{"width", GetParam().width}, {"height", GetParam().height}, {"scale", GetParam().scale}}}}}}};
};

TEST_P(ScreenSizes, TheWindowBarsScreensAndHostFollowTheScreen) {
    const auto [width, height, scale] = GetParam();
    const Screen screen = Screen::mainScreen();
    EXPECT_EQ(screen.bounds(), (Rect{0, 0, width, height}));
    EXPECT_EQ(screen.scale(), scale);

    Application app(nullptr);
    app.window()->makeKeyAndVisible();
    auto content = std::make_shared<ViewController>();
    auto navigation = std::make_shared<NavigationController>(content);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({navigation});
    app.setRootViewController(tabs);
    HeadlessHost host(app.window(), env_.loop(), env_.clock());
    // Frames are read after this, when the views have been laid out.
    host.settle();

    EXPECT_EQ(app.window()->bounds(), screen.bounds());
    const Rect tabBar = tabs->tabBar()->frame();
    EXPECT_EQ(tabBar.size.width, width);
    EXPECT_EQ(tabBar.maxY(), height);
    EXPECT_EQ(navigation->navigationBar()->frame().size.width, width);
    // Shows that the content really hangs in the window, through both containers, so its frame
    // means something.
    EXPECT_EQ(content->view()->window(), app.window().get());
    EXPECT_EQ(content->view()->frame().size.width, width);

    const ImagePtr shot = host.snapshot();
    ASSERT_TRUE(shot);
    // Points times scale: 375 by 667 at 2 gives 750 by 1334 pixels, 414 by 736 at 3 gives 1242 by
    // 2208.
    EXPECT_EQ(shot->pixelWidth(), std::lround(width * scale));
    EXPECT_EQ(shot->pixelHeight(), std::lround(height * scale));
}

// Cases are named by width, such as Width375. Test names must be unique, so a second size of the
// same width would need another naming rule.
INSTANTIATE_TEST_SUITE_P(Widths, ScreenSizes,
                         ::testing::Values(ScreenCase{320, 568, 2}, ScreenCase{375, 667, 2}, ScreenCase{414, 736, 3}),
                         [](const auto& info) { return "Width" + std::to_string(static_cast<int>(info.param.width)); });

}  // namespace
}  // namespace kit
