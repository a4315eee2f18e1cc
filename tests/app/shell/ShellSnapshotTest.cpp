/*
 * Compares whole-window pictures of the shell with stored ones: the open side menu, the open plus
 * menu and the update alert. Each test lets a second pass first, so that the opening animation is
 * over.
 */
#include "app/shell/ZVModalView.h"
#include "platform/ui/Button.h"
#include "tests/app/shell/ShellFixture.h"

#include <gtest/gtest.h>

namespace zova::test {
namespace {

using ShellSnapshot = ShellFixture;

TEST_F(ShellSnapshot, TheSideMenuOpenOverTheTabs) {
    signIn(kCrmLine);
    buildShell();
    container->presentLeftMenuViewController();
    driver.advance(1);
    EXPECT_TRUE(matches("side_menu_open", __FILE__));
}

TEST_F(ShellSnapshot, ThePlusMenuOpen) {
    signIn(kPlusLine);
    buildShell();
    // The plus view exists only for the plus line, and its first subview is the button.
    ASSERT_TRUE(driver.tap(static_cast<kit::Button&>(*tabs->plusBgView()->subviews().at(0)))) << driver.lastError();
    driver.advance(1);
    EXPECT_TRUE(matches("plus_menu_open", __FILE__));
}

TEST_F(ShellSnapshot, TheForcedUpdateAlertOverTheSignInScreen) {
    delegate->setRootControllersWithLoginVc(true);
    // The doubled backslash puts a literal backslash and an n into the text, not a line break.
    delegate->setVersionInfo({{"version", "2.0.0"},
                              {"title", "重要更新"},
                              {"content", "当前版本已停止服务\\n请安装新版本后继续使用"},
                              {"isForcedToUpdate", "true"},
                              {"address", "https://127.0.0.1:18443/download/zova-sales.ipa"}});
    delegate->alertUpgradeVersion();
    driver.advance(1);
    EXPECT_TRUE(matches("forced_update_alert", __FILE__));
}

}  // namespace
}  // namespace zova::test
