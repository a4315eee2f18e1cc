#include "services/ZVPersonMessageViewController.h"

#include "foundation/state/ZVParamModel.h"
#include "foundation/state/ZVUserModel.h"
#include "platform/core/Files.h"
#include "platform/core/UserDefaults.h"
#include "platform/layers/Layer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "services/ZVCardStore.h"
#include "services/ZVServicesShell.h"
#include "tests/services/ServicesScreenHost.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(ZVPersonMessageNumberTest, NumbersAreGroupedInFoursFromTheEnd) {
    const struct {
        const char* number;
        const char* shown;
    } cases[] = {
        {"13800138001", "138-0013-8001"},
        {"12345678", "1234-5678"},
        {"1234", "1234"},
        {"123", "123"},
        {"+8613800138001", "+8-6138-0013-8001"},
        {"  13800138001 \n", "138-0013-8001"},
        {"010 6552", "010 -6552"},  // a blank inside counts as a character
        {"0101 6552", "0-101 -6552"},
        {" \t\n", ""},
        {"", ""},
        {"电话一二三四五", "电话一-二三四五"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZVPersonMessageViewController::number(c.number, "-"), c.shown) << '"' << c.number << '"';
    }
}

class ZVPersonMessageViewControllerTest : public zova::test::RuntimeTest {
protected:
    ZVPersonMessageViewControllerTest() {
        ZVParamModel::resetSharedParamModelForTests();
        ZVServicesShell::install(shell_);
        auto user = std::make_shared<ZVUserModel>();
        user->username = "zhangwei";
        user->userId = "20018832";
        user->department = "北京分公司";
        user->contactNum = "13800138001";
        ZVParamModel::sharedParamModel()->setUser(user);
    }
    ~ZVPersonMessageViewControllerTest() override {
        ZVServicesShell::install(nullptr);
        ZVParamModel::resetSharedParamModelForTests();
    }

    std::shared_ptr<ZVPersonMessageViewController> load() {
        auto screen = std::make_shared<ZVPersonMessageViewController>();
        screen->loadViewIfNeeded();
        return screen;
    }

    static void storeQrCode(const std::string& username) {
        ASSERT_TRUE(ZVCardStore::saveQrCode(username, *kit::Image::withColor(kit::Color::black(), {20, 20})));
    }

    std::shared_ptr<zova::test::RecordingServicesShell> shell_ = std::make_shared<zova::test::RecordingServicesShell>();
};

TEST_F(ZVPersonMessageViewControllerTest, TheStoredNumberWinsOverTheUsersEvenWhenEmpty) {
    const struct {
        std::optional<std::string> stored;
        std::string contactNum;
        std::optional<std::string> shown;
    } cases[] = {
        {std::nullopt, "13800138001", "138-0013-8001"},
        {"01065529988", "13800138001", "010-6552-9988"},
        {"", "13800138001", std::nullopt},
        {std::nullopt, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)") + " / " + c.contactNum);
        ZVCardStore::storeNumber("zhangwei", c.stored);
        ZVParamModel::sharedParamModel()->user()->contactNum = c.contactNum;
        const auto screen = load();
        if (c.shown) {
            ASSERT_TRUE(screen->numberLabel());
            EXPECT_EQ(screen->numberLabel()->text(), *c.shown);
        } else {
            EXPECT_FALSE(screen->numberLabel());
        }
        // The QR title keeps its place with or without the number line: 39 pt under the contact
        // title on a 667-pt screen, whose bottom lies 21+180+21+20+18+17.5+14+17.5+24+17.5 down.
        EXPECT_DOUBLE_EQ(screen->qrTitleLabel()->frame().origin.y, 350.5 + 39);
    }
}

TEST_F(ZVPersonMessageViewControllerTest, OnlyTheAccountsOwnQrPictureIsShown) {
    storeQrCode("liuyang");
    EXPECT_FALSE(load()->qrImageView());

    storeQrCode("zhangwei");
    const auto screen = load();
    ASSERT_TRUE(screen->qrImageView());
    const kit::Rect frame = screen->qrImageView()->frame();
    EXPECT_DOUBLE_EQ(frame.size.width, 0.344 * 375);
    EXPECT_DOUBLE_EQ(frame.origin.x + frame.size.width / 2, 375.0 / 2);
    EXPECT_DOUBLE_EQ(frame.origin.y, screen->qrTitleLabel()->frame().origin.y + 17.5 + 8);
}

TEST_F(ZVPersonMessageViewControllerTest, ThePlusMenuLayoutDrawsItsOwnBarAndMovesTheCardUnderIt) {
    for (const bool crmLayout : {true, false}) {
        SCOPED_TRACE(crmLayout);
        shell_->crmLayout = crmLayout;
        const auto screen = load();
        EXPECT_EQ(static_cast<bool>(screen->navigationView()), !crmLayout);
        EXPECT_EQ(screen->scrollView()->frame().origin.y, crmLayout ? 0 : 64);
        EXPECT_EQ(screen->scrollView()->contentSize(), screen->scrollView()->bounds().size);
        EXPECT_EQ(screen->pictureView()->layer().cornerRadius(), 0.48 * 375 / 2);
    }
}

}  // namespace
