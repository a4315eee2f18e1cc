/*
 * Checks a two-page identity form: the first page takes an account name for a lookup, the second
 * shows or takes a name and an identity number for submission. The view passes requests to its
 * delegate, and the tests answer by calling getIdMessageFinish or creditFinish themselves. A found
 * identity is kept in full by the view while its fields show a masked form, so shown text and
 * uploaded text differ.
 */
#include "services/ZVCreditView.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "services/ZVCreditViewDelegate.h"
#include "services/ZVSingleInputView.h"
#include "tests/services/CheckPageTexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using zova::test::ServicesWindow;

// One star replaces the first whole character, so an emoji of two UTF-16 units also gives a single
// star. In numbers the 11 characters after the first three are hidden: 18 characters leave 3 and 4
// visible, 15 leave 3 and 1, and 14 leave only the first 3. With 13 there are fewer than 3 + 11,
// and the whole number becomes stars.
TEST(ZVCreditViewMaskTest, NamesLoseTheirFirstCharacterAndNumbersTheirMiddleEleven) {
    const struct {
        std::string name;
        std::string masked;
    } names[] = {{"王芳", "*芳"}, {"欧阳娜娜", "*阳娜娜"}, {"A", "*"}, {"", ""}, {"😀b", "*b"}};
    for (const auto& c : names) EXPECT_EQ(ZVCreditView::maskedName(c.name), c.masked) << c.name;

    const struct {
        std::string number;
        std::string masked;
    } numbers[] = {
        {"11010519491231002X", "110***********002X"},
        {"110105491231002", "110***********2"},
        {"12345678901234", "123***********"},
        {"1234567890123", "*************"},  // too short to keep any of it
        {"", ""},
    };
    for (const auto& c : numbers) EXPECT_EQ(ZVCreditView::maskedIdCard(c.number), c.masked) << c.number;
}

// Records requests without answering them, so each test decides when a lookup ends and with what
// result.
class RecordingCreditDelegate : public ZVCreditViewDelegate {
public:
    std::vector<std::string> lookups;
    std::vector<std::vector<std::string>> uploads;
    void getIdMessage(ZVCreditView&, const std::string& countName) override { lookups.push_back(countName); }
    void uploadMessage(ZVCreditView&, const std::string& countName, const std::string& nameMess,
                       const std::string& idMess) override {
        uploads.push_back({countName, nameMess, idMess});
    }
};

class ZVCreditViewTest : public ::testing::Test {
protected:
    ZVCreditViewTest() {
        ZVAnalytics::resetSharedInstanceForTests();
        page_ = ZVCreditView::make({0, 0, 375, 559});
        page_->setDelegate(delegate_);
        window_.app.window()->addSubview(page_);
    }
    ~ZVCreditViewTest() override {
        // The page leaves the window before the pending work is run, and the analytics object is
        // reset last, so that nothing is recorded into a fresh one.
        page_->removeFromSuperview();
        env_.runUntilIdle();
        ZVAnalytics::resetSharedInstanceForTests();
    }
    std::vector<std::string> messages() const {
        return zova::test::indicatorTexts(*page_);
    }
    // Sends EditingChanged by hand after setting the text, so that the view reacts as it does to
    // typing and updates the submit button.
    void type(ZVSingleInputView& row, const std::string& text) {
        row.inputTF()->setText(text);
        row.inputTF()->sendActionsForControlEvents(kit::ControlEvents::EditingChanged);
    }

    zova::test::TestRuntime env_;
    ServicesWindow window_{env_};
    std::shared_ptr<RecordingCreditDelegate> delegate_ = std::make_shared<RecordingCreditDelegate>();
    std::shared_ptr<ZVCreditView> page_;
};

TEST_F(ZVCreditViewTest, ALookedUpIdentityIsShownMaskedAndSentInFull) {
    // Without an account name the view shows a message and asks the delegate nothing.
    page_->nextPage();
    EXPECT_EQ(messages(), std::vector<std::string>{ZVCreditView::kEmptyAccountText});
    EXPECT_TRUE(delegate_->lookups.empty());

    page_->countInputView()->inputTF()->setText("shop_8861");
    page_->nextPage();
    EXPECT_EQ(delegate_->lookups, std::vector<std::string>{"shop_8861"});
    page_->getIdMessageFinish(kit::Json{{"name", "王芳"}, {"identityCard", "11010519491231002X"}});
    env_.runFor(1);
    EXPECT_TRUE(page_->onSecondPage());
    EXPECT_TRUE(page_->getMesResult());
    EXPECT_EQ(page_->nameInputView()->inputTF()->text(), "*芳");
    EXPECT_EQ(page_->idPutView()->inputTF()->text(), "110***********002X");
    EXPECT_EQ(page_->secondPageDisL()->attributedText().string(), ZVCreditView::kCheckHint);
    ASSERT_TRUE(page_->uploadButton()->isEnabled());

    // The fields still hold stars here, yet the delegate receives the full name and number from
    // the lookup.
    page_->uploadMess();
    ASSERT_EQ(delegate_->uploads.size(), 1u);
    EXPECT_EQ(delegate_->uploads[0], (std::vector<std::string>{"shop_8861", "王芳", "11010519491231002X"}));
}

// An object with an empty name still turns to the second page, but counts as no result even though
// it has a number. A plain string or a failure stays on the first page and shows its text; a
// failure without text falls back to the network message.
TEST_F(ZVCreditViewTest, LookupOutcomesThatFindNothingLeaveTheFormForTyping) {
    page_->getIdMessageFinish(kit::Json{{"name", ""}, {"identityCard", "11010519491231002X"}});
    env_.runFor(1);
    EXPECT_TRUE(page_->onSecondPage());
    EXPECT_FALSE(page_->getMesResult());
    EXPECT_EQ(page_->nameInputView()->inputTF()->text(), "");

    page_->lastPage();
    env_.runFor(1);
    EXPECT_FALSE(page_->onSecondPage());
    page_->getIdMessageFinish(kit::Json("该账户未实名"));
    page_->getIdMessageFinish(ZVFailure(std::string("账户不存在")));
    page_->getIdMessageFinish(ZVFailure());
    EXPECT_EQ(messages(), (std::vector<std::string>{"该账户未实名", "账户不存在", ZVCreditView::kNetworkFailureText}));
    EXPECT_FALSE(page_->onSecondPage());
}

TEST_F(ZVCreditViewTest, SubmitIsEnabledByANameAndAFifteenOrEighteenCharacterNumber) {
    // The cases run on one page and in this order, so the button must also go back to disabled:
    // the third case enables it and the empty name in the fourth turns it off. Seventeen
    // characters are refused, 18 and 15 accepted.
    const struct {
        const char* name;
        const char* number;
        bool enabled;
    } cases[] = {
        {"王芳", "11010519491231002", false}, {"王芳", "11010519491231002X", true}, {"王芳", "110105491231002", true},
        {"", "11010519491231002X", false},    {"王芳", "", false},
    };
    for (const auto& c : cases) {
        type(*page_->nameInputView(), c.name);
        type(*page_->idPutView(), c.number);
        EXPECT_EQ(page_->uploadButton()->isEnabled(), c.enabled) << c.name << " " << c.number;
    }
    // A typed name with "*" is replaced by the stored one, empty without a lookup.
    type(*page_->nameInputView(), "王*");
    type(*page_->idPutView(), "11010519491231002X");
    page_->uploadMess();
    ASSERT_EQ(delegate_->uploads.size(), 1u);
    EXPECT_EQ(delegate_->uploads[0][1], "");

    // Finishing empties both fields, and the button is disabled again as it is for any empty form.
    page_->creditFinish();
    EXPECT_EQ(page_->nameInputView()->inputTF()->text(), "");
    EXPECT_EQ(page_->idPutView()->inputTF()->text(), "");
    EXPECT_FALSE(page_->uploadButton()->isEnabled());
}

}  // namespace
