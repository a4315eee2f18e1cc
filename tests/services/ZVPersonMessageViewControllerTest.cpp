/*
 * Tests the card screen: how a number is grouped, which number and QR picture appear, where the
 * labels land and how the shell's layout flag moves the content. The fixture installs a recording
 * shell and puts one user into the shared param model. Each test then adjusts that shared state,
 * or the card store, before load() builds a screen, and reads labels and frames straight from the
 * result. Expected sizes are fractions of a screen 375 points wide.
 */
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

// Groups are counted in characters from the end, after blanks at both ends are trimmed, so the
// leftover characters form the first group. "+8613800138001" has 14 characters and splits 2-4-4-4,
// giving "+8" in front. The Chinese case splits its 7 characters 3-4, which a count of UTF-8 bytes
// would not do. Four characters or fewer get no separator.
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
    // The model is reset before the user is set, as a later reset would drop that user. The user
    // name "zhangwei" is also the key under which the tests store numbers and QR pictures.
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
    // The shell and the param model are shared through static functions, so both are put back here
    // to keep one test's user and layout from reaching the next.
    ~ZVPersonMessageViewControllerTest() override {
        ZVServicesShell::install(nullptr);
        ZVParamModel::resetSharedParamModelForTests();
    }

    std::shared_ptr<ZVPersonMessageViewController> load() {
        auto screen = std::make_shared<ZVPersonMessageViewController>();
        screen->loadViewIfNeeded();
        return screen;
    }

    // ASSERT_TRUE needs a function returning void, and a failure here leaves only this helper: the
    // calling test goes on without a picture.
    static void storeQrCode(const std::string& username) {
        ASSERT_TRUE(ZVCardStore::saveQrCode(username, *kit::Image::withColor(kit::Color::black(), {20, 20})));
    }

    // Created before the constructor body runs, which installs it. The fixture keeps its own
    // reference so that a test can flip crmLayout between two screens.
    std::shared_ptr<zova::test::RecordingServicesShell> shell_ = std::make_shared<zova::test::RecordingServicesShell>();
};

// A stored number, even an empty one, hides the user's contact number: "" with "13800138001" shows
// no number line at all. The user's number is used only when nothing is stored, and if that is
// empty too the line is also left out.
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
    // Filled by the first case and compared in the later ones, so the title's position is checked
    // across screens without fixing its value here.
    std::optional<double> qrTitleTop;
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
        // The QR title keeps its place with or without the number line, and the number line stays
        // clear of it.
        const double top = screen->qrTitleLabel()->frame().origin.y;
        if (!qrTitleTop) qrTitleTop = top;
        EXPECT_DOUBLE_EQ(top, *qrTitleTop);
        if (screen->numberLabel()) {
            EXPECT_LE(screen->numberLabel()->frame().maxY(), top);
        }
    }
}

// Every text of the card, in a name with descenders and an underscore: each label is at least as
// high as its text's line and as wide as it needs, so nothing is cut, and no two labels overlap.
TEST_F(ZVPersonMessageViewControllerTest, EveryLabelHoldsItsWholeLineAndNoneOverlaps) {
    ZVParamModel::sharedParamModel()->user()->username = "peer_yp";
    ZVParamModel::sharedParamModel()->user()->department = "华北大区·渠道部";
    const auto screen = load();
    std::vector<const kit::Label*> labels;
    // Only direct children of the scroll view are collected, and the cast skips those that aren't
    // labels. Their order is that of the subviews, which the check of labels[0] at the end relies
    // on.
    for (const auto& child : screen->scrollView()->subviews()) {
        if (const auto* label = dynamic_cast<const kit::Label*>(child.get())) labels.push_back(label);
    }
    ASSERT_EQ(labels.size(), 7u);  // name, dot, department, account, contact title, number, QR title
    for (const kit::Label* label : labels) {
        SCOPED_TRACE(label->text());
        const kit::Rect frame = label->frame();
        // Laid out without limits, this gives the size the text needs. The second layout below
        // takes the label's frame as its limits and so shows whether the text is really cut there.
        const kit::TextLayout whole(label->text(), label->effectiveStyle());
        EXPECT_GE(frame.size.height, whole.size().height);
        EXPECT_GE(frame.size.width, whole.size().width);
        const kit::TextLayout shown(label->text(), label->effectiveStyle(), frame.size.width, frame.size.height);
        EXPECT_FALSE(shown.isTruncated());
        for (const kit::Label* other : labels) {
            if (other != label) {
                EXPECT_FALSE(frame.intersects(other->frame())) << other->text();
            }
        }
    }
    EXPECT_EQ(labels[0]->text(), "peer_yp");
}

TEST_F(ZVPersonMessageViewControllerTest, OnlyTheAccountsOwnQrPictureIsShown) {
    // Another account's picture is stored first, so a lookup that ignored the user name would fail
    // the first check.
    storeQrCode("liuyang");
    EXPECT_FALSE(load()->qrImageView());

    storeQrCode("zhangwei");
    const auto screen = load();
    ASSERT_TRUE(screen->qrImageView());
    const kit::Rect frame = screen->qrImageView()->frame();
    // The picture is 129 points wide and centred at 187.5.
    EXPECT_DOUBLE_EQ(frame.size.width, 0.344 * 375);
    EXPECT_DOUBLE_EQ(frame.origin.x + frame.size.width / 2, 375.0 / 2);
    EXPECT_DOUBLE_EQ(frame.origin.y, screen->qrTitleLabel()->frame().maxY() + 8);
}

TEST_F(ZVPersonMessageViewControllerTest, ThePlusMenuLayoutDrawsItsOwnBarAndMovesTheCardUnderIt) {
    for (const bool crmLayout : {true, false}) {
        SCOPED_TRACE(crmLayout);
        shell_->crmLayout = crmLayout;
        const auto screen = load();
        EXPECT_EQ(static_cast<bool>(screen->navigationView()), !crmLayout);
        EXPECT_EQ(screen->scrollView()->frame().origin.y, crmLayout ? 0 : 64);
        // The content is exactly as large as the visible area in both layouts, so the card has
        // nothing to scroll.
        EXPECT_EQ(screen->scrollView()->contentSize(), screen->scrollView()->bounds().size);
        // The radius is 90, half of 0.48 of the width, which turns a picture 180 points across
        // into a circle.
        EXPECT_EQ(screen->pictureView()->layer().cornerRadius(), 0.48 * 375 / 2);
    }
}

}  // namespace
