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
    ASSERT_TRUE(driver.tap(static_cast<kit::Button&>(*tabs->plusBgView()->subviews().at(0)))) << driver.lastError();
    driver.advance(1);
    EXPECT_TRUE(matches("plus_menu_open", __FILE__));
}

}  // namespace
}  // namespace zova::test
