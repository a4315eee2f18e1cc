/*
 * Drives the entry form from push to pop in a signed-in session, checking the request sent, the
 * alert shown, the navigation stack and the reload callback. Each test pushes a form over a plain
 * root controller, so a form that closes itself shows as the root on top again. Texts go straight
 * into the row models, then the form is submitted: the ordinary form asks for a pool on a sheet
 * first, while the key-customer form sends at once. Sent forms are read back from the session, and
 * exchange counts show when nothing went out.
 */
#include "crm/ZVInputListController.h"

#include "crm/ZVInputMessageViewCell.h"
#include "crm/ZVRepoListController.h"
#include "foundation/ui/UIViewController+ZVAddition.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "platform/ui/TableView.h"
#include "tests/crm/CrmSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using zova::test::CrmSession;
using Form = std::map<std::string, std::string>;

class ZVInputListControllerIntegrationTest : public ::testing::Test {
protected:
    // Signs in before any form exists, because the expected requests carry the account's ids, such
    // as ownerId CRM20018832 and userId 20018832. A fatal ASSERT returns from its function, which
    // a constructor does not allow, so a failed sign-in is only recorded here and the test body
    // still runs.
    ZVInputListControllerIntegrationTest() {
        EXPECT_TRUE(crm_.session.signInYellowPages());
        crm_.show(root_);
    }

    // Pushes a form onto the stack, as the home and the key-customer pool do.
    std::shared_ptr<ZVInputListController> push(bool isVip) {
        auto form = std::make_shared<ZVInputListController>();
        // The variant and the callback are set before the push, so the form has both when it comes
        // on screen.
        form->setIsVip(isVip);
        // The callback captures the fixture, so it must not run after the test object is gone.
        form->setReloadData([this] { ++reloads_; });
        ZVAddition::pushVc(*root_, form);
        crm_.driver.advance(0.6);
        return form;
    }

    // Bypasses the keyboard and writes into the models, so texts[0] lands in row 3. That row is
    // the company name on the enterprise form but the contact on the personal one, so the texts
    // must match the variant. Rows beyond the given texts keep their value; more texts than rows
    // would index past the end.
    static void fill(ZVInputListController& form, const std::vector<std::string>& texts) {
        // The rows after the switch, city and product line.
        for (std::size_t index = 0; index < texts.size(); ++index) form.dataArray()[index + 3]->itemText = texts[index];
    }

    // The pool is the button text on the sheet, or null for a key customer, which has no sheet to
    // answer. The ASSERT leaves only this helper: after a failed tap the wait is skipped and the
    // caller goes on.
    void submit(ZVInputListController& form, const char* pool) {
        form.commitBtnClick();
        crm_.driver.advance(0.5);
        if (pool) {
            ASSERT_TRUE(crm_.driver.tap(kit::ViewQuery::withText(pool)));
        }
        // The wait ends as soon as the flag is clear, so it relies on the flag being set by the
        // time the click or the tap returns.
        crm_.waitFor([&] { return !form.isSubmitting(); });
    }

    CrmSession crm_;
    std::shared_ptr<kit::ViewController> root_ = std::make_shared<kit::ViewController>();
    // Adds up over all the forms one test pushes, so a test with several forms has to compare
    // differences.
    int reloads_ = 0;
};

TEST_F(ZVInputListControllerIntegrationTest, RequiredFieldsRefuseAnEmptySubmitInOrder) {
    const auto form = push(false);
    // Compared again at the end: none of the three refused submits may reach the server.
    const auto before = crm_.exchangeCount();
    ASSERT_TRUE(crm_.driver.tap(*form->commitButton()));
    EXPECT_EQ(crm_.alertMessage(), "公司名称不能为空");
    ASSERT_TRUE(crm_.driver.tap(kit::ViewQuery::withText("确定")));
    crm_.driver.advance(0.5);
    EXPECT_EQ(crm_.navigation->topViewController(), form);  // the missing-text alert only closes

    // The personal form has no company row; blanks count as text, the phone is not checked.
    ASSERT_TRUE(crm_.driver.tap(kit::ViewQuery::withText("个人")));
    crm_.driver.advance(0.3);
    ASSERT_EQ(form->dataArray().size(), 6u);
    // The order matters as well as the content, since the checks run down the rows: the contact is
    // asked for before the phone.
    EXPECT_EQ(form->keys(), (std::vector<std::string>{"custTypeId", "cityName", "productLineName", "contactFullName",
                                                       "telephone", "custAddress"}));
    form->commitBtnClick();
    EXPECT_EQ(crm_.alertMessage(), "联系人不能为空");
    ASSERT_TRUE(crm_.driver.tap(kit::ViewQuery::withText("确定")));
    ASSERT_TRUE(crm_.driver.tap(kit::ViewQuery::withPlaceholder("请填写有效的联系人")));
    // A single blank gets past the contact check, so the next submit complains about the following
    // row instead.
    ASSERT_TRUE(crm_.driver.typeText(" "));
    form->commitBtnClick();
    EXPECT_EQ(crm_.alertMessage(), "客户电话不能为空");
    EXPECT_EQ(crm_.exchangeCount(), before);
}

TEST_F(ZVInputListControllerIntegrationTest, EachVariantSendsItsForm) {
    // The city and product line are what the form holds without being touched. The address is sent
    // empty because no case fills its row.
    const Form common{{"cityId", "1"},
                      {"cityName", "北京"},
                      {"productLineId", "100001"},
                      {"productLineName", "黄页"},
                      {"contactFullName", "王芳"},
                      {"telephone", "13800138000"},
                      {"custAddress", ""}};
    // Takes its argument by value, so the common fields stay unchanged for the next case. Insert
    // skips keys that are already there, so a case's own value would win over a common one.
    auto with = [&](Form extra) {
        extra.insert(common.begin(), common.end());
        return extra;
    };
    const struct {
        const char* name;
        bool isVip;
        bool personal;
        const char* pool;  // the sheet's choice
        const char* endpoint;
        Form expected;
    } cases[] = {
        {"enterprise into the private pool", false, false, "私有库", "addopportunity",
         with({{"libTypeValue", "6"}, {"ownerId", "CRM20018832"}, {"custTypeId", "1"}, {"custName", "新锐广告"}})},
        {"person into the temporary pool", false, true, "临时库", "addopportunity",
         with({{"libTypeValue", "5"}, {"ownerId", "CRM20018832"}, {"custTypeId", "0"}})},
        {"key customer", true, false, nullptr, "addvipbusiness",
         with({{"userId", "20018832"}, {"custTypeId", "1"}, {"custName", "新锐广告"}})},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const auto form = push(entry.isVip);
        // Switches to the personal rows, which gives custTypeId 0 and no custName. It must come
        // before fill, because it changes which field row 3 is.
        if (entry.personal) form->setupData(0);
        fill(*form, entry.personal ? std::vector<std::string>{"王芳", "13800138000"}
                                   : std::vector<std::string>{"新锐广告", "王芳", "13800138000"});
        // The table is const and vipId is only known now, hence the copy. The clock must be read
        // before submit, which lets time pass after the click; 1700000000.1239 seconds would give
        // "1700000000123".
        auto expected = entry.expected;
        // The key customer's id is the clock's milliseconds when it is sent.
        if (entry.isVip)
            expected["vipId"] = kit::format("%.0f", std::floor(crm_.env().clock().secondsSince1970() * 1000));
        submit(*form, entry.pool);
        EXPECT_EQ(crm_.lastForm(entry.endpoint), expected);
        EXPECT_EQ(crm_.alertMessage(), "录入成功");
        // Read while the alert is up, so the one reload counted comes from answering it and not
        // from the server's reply.
        const int reloadsBefore = reloads_;
        ASSERT_TRUE(crm_.driver.tap(kit::ViewQuery::withText("确定")));
        crm_.driver.advance(0.6);
        EXPECT_EQ(crm_.navigation->topViewController(), root_);
        EXPECT_EQ(reloads_, reloadsBefore + 1);
    }
}

TEST_F(ZVInputListControllerIntegrationTest, ASubmittedOpportunityAppearsInItsPool) {
    const auto form = push(false);
    fill(*form, {"新锐广告有限公司", "周杰", "13900000000", "朝阳区建国路1号"});
    submit(*form, "私有库");
    ASSERT_TRUE(crm_.driver.tap(kit::ViewQuery::withText("确定")));
    crm_.driver.advance(0.6);

    auto pool = std::make_shared<ZVRepoListController>(1);
    ZVAddition::pushVc(*root_, pool);
    crm_.waitFor([&] { return !pool->isLoading(); });
    // The pool starts with 12 rows, so the entry just sent makes 13, and it is expected in front
    // of the others.
    ASSERT_EQ(pool->chances().size(), 13u);
    EXPECT_EQ(pool->title(), "私有库13/30");
    const auto& added = dynamic_cast<ZVRepoListModel&>(*pool->chances().front());
    EXPECT_EQ(added.customerName, "新锐广告有限公司");
}

TEST_F(ZVInputListControllerIntegrationTest, CancelAndRefusalKeepTheTextsAndASecondTapSendsNothing) {
    const auto form = push(false);
    fill(*form, {"新锐广告", "周杰", " "});  // a blank phone passes here, the server refuses it
    const auto before = crm_.exchangeCount();
    form->commitBtnClick();
    crm_.driver.advance(0.5);
    ASSERT_TRUE(crm_.driver.tap(kit::ViewQuery::withText("取消")));
    crm_.driver.advance(0.5);
    EXPECT_EQ(crm_.exchangeCount(), before);
    EXPECT_EQ(form->dataArray()[3]->itemText, "新锐广告");

    // The same form is submitted again, which also shows that cancelling the sheet did not leave
    // it stuck in the submitting state.
    submit(*form, "临时库");
    EXPECT_TRUE(crm_.driver.expectView(kit::ViewQuery::withText("请填写完整的客户信息"), true));
    EXPECT_EQ(crm_.navigation->topViewController(), form);
    EXPECT_EQ(form->dataArray()[4]->itemText, "周杰");

    // A key customer submitted twice before the reply goes out once.
    const auto vip = push(true);
    fill(*vip, {"新锐广告", "周杰", "13900000000"});
    // Counted afresh, since the refused submit above has already added to the total.
    const auto sent = crm_.exchangeCount();
    vip->commitBtnClick();
    // No time passes between the two clicks, so the first request is still unanswered when the
    // second one comes.
    vip->commitBtnClick();
    EXPECT_TRUE(vip->isSubmitting());
    crm_.waitFor([&] { return !vip->isSubmitting(); });
    EXPECT_EQ(crm_.exchangeCount(), sent + 1);
}

TEST_F(ZVInputListControllerIntegrationTest, ASuccessAnsweredAfterLeavingPopsNothing) {
    const auto form = push(true);
    fill(*form, {"新锐广告", "周杰", "13900000000"});
    form->commitBtnClick();
    crm_.waitFor([&] { return !form->isSubmitting(); });
    ASSERT_EQ(crm_.alertMessage(), "录入成功");
    // The user went back, and something else was pushed, before answering the alert.
    crm_.navigation->popViewControllerAnimated(false);
    // Takes the place the form had on the stack. If answering the alert popped whatever is on top,
    // this controller would go and the root would show.
    auto other = std::make_shared<kit::ViewController>();
    ZVAddition::pushVc(*root_, other);
    crm_.driver.advance(0.6);
    ASSERT_TRUE(crm_.driver.tap(kit::ViewQuery::withText("确定")));
    crm_.driver.advance(0.6);
    EXPECT_EQ(crm_.navigation->topViewController(), other);
    // The entry was saved, so the reload still runs once even though the form has left the stack.
    EXPECT_EQ(reloads_, 1);
}

TEST_F(ZVInputListControllerIntegrationTest, ThePhoneFieldGetsThePhonePadAndACoveredFieldLiftsTheView) {
    const auto form = push(false);
    ASSERT_TRUE(crm_.driver.tap(kit::ViewQuery::withPlaceholder("请填写有效联系方式")));
    crm_.driver.advance(0.5);
    const auto keyboard = kit::Keyboard::keyboardIn(*crm_.app.window());
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(keyboard->traits().keyboardType, kit::KeyboardType::PhonePad);
    // At 667 points the keyboard leaves the phone row (bottom 300 in the form) 90 points or more.
    const auto& view = *form->view();
    EXPECT_EQ(view.frame().minY(), 64);

    // A keyboard whose top is at the field's bottom puts the view's centre 100 above where it
    // stood at set-up.
    const kit::Json covering = {
        {std::string(kit::Keyboard::kFrameEndKey), {{"x", 0}, {"y", 300}, {"width", 375}, {"height", 367}}}};
    // Calls the handler directly with a made-up frame: y 300 plus height 367 reaches 667, the
    // bottom of the screen. The phone field tapped above ends at 300, so no room is left below it.
    form->input_keyboardWasShown(covering);
    EXPECT_DOUBLE_EQ(view.center().y, form->oldY() - 100);
    form->input_keyboardWillBeHidden();
    EXPECT_EQ(view.frame().minY(), 64);
}

}  // namespace
