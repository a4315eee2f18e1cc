/*
 * Drives the left menu by taps, as a user would: its rows, the cache cleaning, the log-out, the
 * avatar and the edit button. Helpers open the side menu, tap a row and answer the alert that
 * follows; results are read from the alert, the file system, the analytics records and the
 * selected tab's stack. The menu measures the cache once in its lifetime, so a test that needs a
 * new figure builds a new shell.
 */
#include "app/shell/ZVLeftMenuViewController.h"

#include "foundation/network/ZVRequestCache.h"
#include "foundation/ui/ZVCacheHelper.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "tests/app/shell/ShellFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zova::test {
namespace {

class ZVLeftMenuViewControllerTest : public ShellFixture {
protected:
    ZVLeftMenuViewControllerTest() : ShellFixture() {}

    static void writeFile(const std::filesystem::path& file, std::uintmax_t bytes) {
        // The stream does not create folders, so they are made first. The unnamed stream closes at
        // the end of its statement, which puts the full size on disk before the menu measures it.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << std::string(bytes, 'x');
    }

    // Opens the menu and taps an item.
    void tapItem(std::size_t index) {
        // The menu needs its second to slide in before an item can be hit. A failed check leaves
        // only this helper, not the test that called it.
        container->presentLeftMenuViewController();
        driver.advance(1);
        ASSERT_TRUE(driver.tap(*menu->itemButtons().at(index))) << driver.lastError();
    }

    std::shared_ptr<kit::AlertView> lastAlert() const {
        const auto alerts = kit::AlertView::visibleAlerts(*app.window());
        return alerts.empty() ? nullptr : alerts.back();
    }

    // In the alerts that ask a question, button 0 cancels and button 1 confirms. The second
    // afterwards lets the alert leave the window.
    void tapAlertButton(long index) {
        const auto alert = lastAlert();
        ASSERT_TRUE(alert);
        ASSERT_TRUE(driver.tap(*alert->buttonAtIndex(index))) << driver.lastError();
        driver.advance(1);
    }

    std::shared_ptr<kit::NavigationController> selectedStack() const {
        return std::dynamic_pointer_cast<kit::NavigationController>(tabs->selectedViewController());
    }
};

TEST_F(ZVLeftMenuViewControllerTest, ShowsTheUserAndTheBuildNumber) {
    signIn(kCrmLine, "李四");
    buildShell();
    // Loads the menu's view without opening the side menu, so the labels can be read directly.
    menu->loadViewIfNeeded();
    EXPECT_EQ(menu->nameLabel()->text(), "李四");
    ASSERT_EQ(menu->contents().size(), 3u);
    EXPECT_EQ(menu->contents()[0].detailText, "版本号-V1") << "the build number, not the short version";
    EXPECT_EQ(menu->contents()[1].detailText, "清理缓存");
    EXPECT_EQ(menu->contents()[2].detailText, "退出");
    EXPECT_FALSE(menu->itemButtons()[0]->isUserInteractionEnabled());
    EXPECT_EQ(menu->avatarView()->image(), kit::Image::named("login_logo_Zova")) << "no picture address";
}

TEST_F(ZVLeftMenuViewControllerTest, TheCacheSizeDecidesBetweenTheQuestionAndNothingToClean) {
    // The size is shown in units of 1048576 bytes with one decimal, and a result of 0.0 counts as
    // empty. 52428 bytes are 0.04999 and print as 0.0; one byte more is just over 0.05 and prints
    // as 0.1. The last case is 3.195 and prints as 3.2.
    const struct {
        std::uintmax_t bytes;
        const char* message;
    } cases[] = {
        {0, "缓存无需清理"},
        {52428, "缓存无需清理"},  // prints as 0.0MB
        {52429, "你确定删除大小为0.1MB的缓存文件"},
        {3 * 1024 * 1024 + 200 * 1024, "你确定删除大小为3.2MB的缓存文件"},
    };
    signIn(kCrmLine);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Files from the round before would add to this round's size.
        std::filesystem::remove_all(buildInCachePath());
        if (c.bytes > 0) {
            // The bytes are split between the top folder and a subfolder, so the right total also
            // proves that subfolders are counted. Subtracting the half keeps an odd byte: 52429
            // becomes 26214 and 26215.
            writeFile(buildInCachePath() / "a", c.bytes / 2);
            writeFile(buildInCachePath() / "sub" / "b", c.bytes - c.bytes / 2);
        }
        buildShell();
        tapItem(1);
        const auto alert = lastAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), c.message);
        // Comparing the first byte is enough: in UTF-8 the nothing-to-clean text starts with E7
        // and the question with E4.
        const bool asks = c.message[0] != "缓存无需清理"[0];
        EXPECT_EQ(alert->tag(), asks ? ZVLeftMenuViewController::kCleanCacheAlertTag : 0);
        EXPECT_EQ(alert->title(), asks ? std::optional<std::string>("提示") : std::nullopt);
        // Button 0 closes either kind of alert without removing anything.
        tapAlertButton(0);
        EXPECT_FALSE(lastAlert());
    }
}

TEST_F(ZVLeftMenuViewControllerTest, CleaningRemovesTheReplyFilesAndKeepsTheMeasuredSize) {
    signIn(kCrmLine);
    const auto folder = buildInCachePath();
    // The three files make 156672 bytes, 0.149 of a megabyte, shown as 0.1. The sizes of the
    // others are chosen to show up if counted: the 4096 bytes kept elsewhere would give 0.153 and
    // print as 0.2, and the link's target would give 0.6 or more.
    writeFile(folder / "reply-1", 150 * 1024);
    writeFile(folder / "deployCache.plist", 2048);
    writeFile(folder / "nested" / "reply-2", 1024);
    const auto kept = ZVCacheHelper::defaultCacheDirectory() / "store" / "object";
    writeFile(kept, 4096);
    const auto outside = env_.dataFolder() / "outside.bin";
    writeFile(outside, 512 * 1024);
    std::filesystem::create_symlink(outside, folder / "link");
    buildShell();

    tapItem(1);
    EXPECT_EQ(lastAlert()->message(), "你确定删除大小为0.1MB的缓存文件") << "a link is not measured through";
    tapAlertButton(1);
    // The folder itself stays and only its contents go, including the link.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_TRUE(std::filesystem::exists(outside)) << "what a link points to stays";
    EXPECT_EQ(events().back(), "btn_click_leftMenu_cleanCache");
    EXPECT_TRUE(driver.expectView(kit::ViewQuery::withText("清理成功"), true)) << driver.lastError();

    driver.advance(3);
    // The menu is still open after the alert, so the item is tapped directly and not through
    // tapItem(). The folder is empty by now, yet the old figure is shown.
    ASSERT_TRUE(driver.tap(*menu->itemButtons().at(1))) << driver.lastError();
    EXPECT_EQ(lastAlert()->message(), "你确定删除大小为0.1MB的缓存文件") << "measured once per menu";
    tapAlertButton(0);

    buildShell();  // the next sign-in's menu measures anew
    tapItem(1);
    EXPECT_EQ(lastAlert()->message(), "缓存无需清理");
}

TEST_F(ZVLeftMenuViewControllerTest, LogOutAsksAndThenSwitchesToTheSignInSide) {
    signIn(kCrmLine);
    buildShell();
    tapItem(2);
    auto alert = lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "您确定退出当前账号?");
    EXPECT_EQ(alert->tag(), ZVLeftMenuViewController::kLogoutAlertTag);
    tapAlertButton(0);
    EXPECT_EQ(app.rootViewController(), container) << "cancel keeps the shell";
    EXPECT_TRUE(ZVParamModel::sharedParamModel()->isLogin());

    // Cancelling left the side menu open, so the row can be tapped again at once.
    ASSERT_TRUE(driver.tap(*menu->itemButtons().at(2))) << driver.lastError();
    tapAlertButton(1);
    EXPECT_EQ(events().back(), "btn_click_leftMenu_logout");
    EXPECT_NE(app.rootViewController(), container);
    EXPECT_FALSE(ZVParamModel::sharedParamModel()->isLogin());
    EXPECT_EQ(ZVParamModel::sharedParamModel()->user()->username, "张三") << "the user stays until the next sign-in";
}

TEST_F(ZVLeftMenuViewControllerTest, TheAvatarOpensTheCardInTheCrmLayoutOnlyAndTheEditorOpensInBoth) {
    // The same steps run in both layouts; only the avatar's effect differs.
    const struct {
        std::int32_t productLine;
        bool avatarOpensCard;
    } cases[] = {{kCrmLine, true}, {kPlusLine, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.productLine);
        signIn(c.productLine);
        buildShell();
        container->presentLeftMenuViewController();
        driver.advance(1);
        // The event file keeps growing over both rounds, so new records are found by their
        // position after this count.
        const auto before = events().size();
        // The tap is made in both layouts, but only the CRM layout requires it to succeed; in the
        // other the driver may report that nothing was hit.
        ASSERT_TRUE(driver.tap(*menu->avatarView()) || !c.avatarOpensCard) << driver.lastError();
        driver.advance(1);
        const auto stack = selectedStack();
        if (c.avatarOpensCard) {
            ASSERT_EQ(stack->viewControllers().size(), 2u);
            const auto card = stack->topViewController();
            EXPECT_EQ(card->className(), "ZVPersonMessageViewController");
            EXPECT_EQ(card->title(), "我的名片");
            EXPECT_TRUE(card->hidesBottomBarWhenPushed());
            EXPECT_FALSE(container->isLeftMenuVisible());
            EXPECT_EQ(events().at(before), "btn_click_eCard_pageView");
            // Opening the card hid the menu and deepened the stack. Both are put back, so the
            // editor check starts from the same state in either layout.
            stack->popToRootViewControllerAnimated(false);
            container->presentLeftMenuViewController();
            driver.advance(1);
        } else {
            EXPECT_EQ(stack->viewControllers().size(), 1u);
            EXPECT_EQ(events().size(), before);
        }

        const auto beforeEdit = static_cast<std::ptrdiff_t>(events().size());
        ASSERT_TRUE(driver.tap(*menu->editButton())) << driver.lastError();
        driver.advance(1);
        ASSERT_EQ(stack->viewControllers().size(), 2u);
        EXPECT_EQ(stack->topViewController()->className(), "ZVCardViewController");
        EXPECT_TRUE(stack->topViewController()->hidesBottomBarWhenPushed());
        EXPECT_FALSE(container->isLeftMenuVisible());
        auto sent = events();
        // Drops the records from before the tap, so the comparison covers exactly what the edit
        // button caused, in order.
        sent.erase(sent.begin(), sent.begin() + beforeEdit);
        EXPECT_EQ(sent, (std::vector<std::string>{"btn_click_leftMenu_editeInfo", AppDelegate::kLeftMenuPage}))
            << "the menu's own page ends as it hides";
    }
}

}  // namespace
}  // namespace zova::test
