/*
 * Draws the price grid, the business card and the card editor in a headless window and compares
 * each picture with a stored snapshot. The price grid loads its rows from the sandbox session,
 * while the card tests put the user, number and QR picture in place by hand. Each test shows its
 * screen, moves the manual clock on until loading or animation is over, and only then takes the
 * picture.
 */
#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVParamModel.h"
#include "foundation/state/ZVUserModel.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/media/CameraDevice.h"
#include "platform/ui/TextField.h"
#include "services/ZVCardStore.h"
#include "services/ZVCardViewController.h"
#include "services/ZVPersonMessageViewController.h"
#include "services/ZVPriceFormView.h"
#include "services/ZVPriceViewController.h"
#include "tests/services/ServicesScreenHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using zova::test::ServicesScreenHost;
using zova::test::ServicesWindow;

// A QR-like picture: black squares on white.
kit::ImagePtr snapshotQrPicture() {
    kit::BitmapContext bitmap({120, 120}, 1);
    bitmap.context().setFillColor(kit::Color::white());
    bitmap.context().fillRect({0, 0, 120, 120});
    bitmap.context().setFillColor(kit::Color::black());
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // A fixed formula gives the same picture on each run. Cell (5, 5) gives 50 % 5 = 0 and
            // is black, (4, 5) gives 43 % 5 = 3 and stays white; the other terms fill three 3 by 3
            // corners.
            if ((x * 7 + y * 3) % 5 < 2 || (x < 3 && y < 3) || (x > 8 && y < 3) || (x < 3 && y > 8)) {
                bitmap.context().fillRect({x * 10.0, y * 10.0, 10, 10});
            }
        }
    }
    return bitmap.makeImage();
}

TEST(ServicesSnapshotTest, PriceGridOfTheRecruitmentLine) {
    ServicesScreenHost host;
    ASSERT_TRUE(host.session.signInRecruitment());
    // Set before the screen exists, so it gets this answer whenever it asks for the layout.
    host.shell->crmLayout = false;
    auto screen = std::make_shared<ZVPriceViewController>();
    screen->setTitleText("价格查询");
    host.show(screen, false);
    auto& env = host.session.env();
    // Stops here if no rows arrive, rather than comparing a picture of an empty grid.
    ASSERT_TRUE(env.runUntil([&] { return !screen->priceForm()->priceDatas().empty(); }));
    // The filter bar's lists and the loading overlay settle.
    host.session.settle(3);
    host.driver.advance(3);
    EXPECT_TRUE(host.window.matches("price_grid", __FILE__));
}

// The card and its editor for zhangwei, with a stored number and QR picture.
class CardSnapshotTest : public ::testing::Test {
protected:
    CardSnapshotTest() {
        ZVAnalytics::resetSharedInstanceForTests();
        ZVParamModel::resetSharedParamModelForTests();
        // The provider hands out no device, so the card screens run without a camera.
        kit::CameraDevice::setProvider([] { return std::shared_ptr<kit::CameraDevice>(); });
        auto user = std::make_shared<ZVUserModel>();
        user->username = "zhangwei";
        user->userId = "20018832";
        user->department = "北京分公司-本地服务销售一部";
        user->contactNum = "13800138001";
        ZVParamModel::sharedParamModel()->setUser(user);
        ZVCardStore::storeNumber("zhangwei", std::string("13800138001"));
        ZVCardStore::saveQrCode("zhangwei", *snapshotQrPicture());
    }
    ~CardSnapshotTest() override {
        // The screen goes first and its pending work runs out before the shared objects it may use
        // are reset.
        window_.app.setRootViewController(nullptr);
        env_.runUntilIdle();
        ZVAnalytics::resetSharedInstanceForTests();
        kit::CameraDevice::setProvider({});
        ZVParamModel::resetSharedParamModelForTests();
    }

    // Must be declared before the window, which keeps a reference to it and still runs its loop
    // while being destroyed.
    zova::test::TestRuntime env_;
    ServicesWindow window_{env_};
};

TEST_F(CardSnapshotTest, TheCardWithItsOwnBar) {
    window_.shell->crmLayout = false;
    auto screen = std::make_shared<ZVPersonMessageViewController>();
    screen->setTitleText("我的名片");
    window_.show(screen, false);
    window_.driver.advance(1);
    EXPECT_TRUE(window_.matches("business_card", __FILE__));
}

TEST_F(CardSnapshotTest, TheEditorWithTheKeyboardUp) {
    auto screen = std::make_shared<ZVCardViewController>();
    window_.show(screen, true);
    ASSERT_TRUE(window_.driver.tap(*screen->numberField())) << window_.driver.lastError();
    // The editor shows the status bar; its clock is left out of the picture.
    window_.app.setStatusBarHidden(true);
    window_.driver.advance(1);
    EXPECT_TRUE(window_.matches("card_editor_keyboard", __FILE__));
}

}  // namespace
