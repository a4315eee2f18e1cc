/*
 * Drives the CRM detail screen and the more-info screen behind it against the in-process sandbox,
 * checking the forms sent, the alerts shown and the pool lists afterwards. The usual path is
 * openPool, openDetail, a press on the action bar, an answer through tapSheet or tapAlert, then
 * resultOf for the reply. Order matters: the result alert must be read before tapAlert dismisses
 * it, because after a success that dismissal returns to the pool and reloads it. The helpers share
 * one CrmSession, whose exchange log grows through a test, so repeated requests are judged by the
 * rise over an earlier count.
 */
#include "crm/ZVCRMDetailController.h"

#include "crm/ZVCRMDetailAddUserView.h"
#include "crm/ZVCRMDetailHeaderView.h"
#include "crm/ZVCRMDetailMoreMessageController.h"
#include "crm/ZVCRMDetailMoreMessageSectionHeader.h"
#include "crm/ZVCRMDetailOperateView.h"
#include "crm/ZVCRMDetailViewCell.h"
#include "crm/ZVDraftContractViewController.h"
#include "crm/ZVRepoListController.h"
#include "foundation/network/NSString+URL.h"
#include "foundation/ui/UIViewController+ZVAddition.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/layers/Layer.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/web/WebView.h"
#include "sandbox/EContractService.h"
#include "tests/crm/CrmSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <string>
#include <vector>

namespace {

using zova::test::CrmSession;
using Form = std::map<std::string, std::string>;
using Names = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so each one gets its own signed-in CrmSession.
// Cases looped inside one test share that session, so a later case meets the lists, requests and
// analytics left by the earlier ones.
class ZVCRMDetailControllerIntegrationTest : public ::testing::Test {
protected:
    // Web pages start no browser here: their loads are decided and then fail.
    static zova::test::SandboxFixture::Options withoutBrowser() {
        zova::test::SandboxFixture::Options options;
        // Only the contract test gets as far as a web page, and it reads the address the web
        // container holds, so no page content has to arrive.
        options.settingsPatch = {{"web", {{"browser", "/nonexistent/zova-test-browser"}}}};
        return options;
    }

    // crm_ is initialized before this body runs, and its constructor registers a plain screen
    // under the detail's class name. Registering the real class afterwards is what lets a tapped
    // pool row yield a ZVCRMDetailController; otherwise the cast in openDetail would give null.
    // The CrmSession destructor unregisters the name.
    ZVCRMDetailControllerIntegrationTest() {
        EXPECT_TRUE(crm_.session.signInYellowPages());
        kit::ViewControllerRegistry::shared().registerClass<ZVCRMDetailController>(ZVCRMDetailController::kClassName);
    }

    // The CRM home (a plain screen here) with the pool pushed on it, its first page loaded.
    std::shared_ptr<ZVRepoListController> openPool(unsigned type) {
        // Each call installs a new navigation stack as the window's root, so looped cases can open
        // pool after pool without popping the screens of the case before.
        crm_.show(std::make_shared<kit::ViewController>());
        auto pool = std::make_shared<ZVRepoListController>(type);
        ZVAddition::pushVc(*crm_.navigation->topViewController(), pool);
        crm_.waitFor([&] { return !pool->isLoading(); });
        return pool;
    }

    // Taps the pool's row and waits for the detail's reply.
    std::shared_ptr<ZVCRMDetailController> openDetail(ZVRepoListController& pool, long row = 0) {
        // Taken before the tap, so that a request finished within the 0.6 seconds below still
        // counts as new. The wait then needs both signs: the exchange shows that the request
        // reached the server, and the cleared pending flag shows that the screen has dealt with
        // the reply.
        const auto before = crm_.exchangeCount();
        pool.tableViewDidSelectRowAtIndexPath(*pool.tableView(), {0, row});
        crm_.driver.advance(0.6);
        auto detail = std::dynamic_pointer_cast<ZVCRMDetailController>(crm_.navigation->topViewController());
        // An ASSERT cannot be used in a function that returns a value, so a wrong top screen is
        // recorded here and null is returned. Callers have to assert on the result before using
        // it.
        EXPECT_TRUE(detail);
        if (detail) crm_.waitFor([&] { return crm_.exchangeCount() > before && !detail->hasPendingLoad(); });
        return detail;
    }

    // Waits until the operation's result alert shows, and returns its message.
    std::string resultOf(const ZVCRMDetailBaseController& screen) {
        // Both conditions are needed, as an alert may already be showing while the request is
        // still out. If the wait runs out, waitFor records the failure and the empty string
        // returned here matches none of the expected messages.
        crm_.waitFor([&] { return !screen.isOperating() && crm_.alertMessage(); });
        return crm_.alertMessage().value_or("");
    }

    // Taps the button of the topmost alert.
    void tapAlert(long index) {
        // Sends the button's own touch event, so the alert's normal answer path runs. In these
        // tests index 0 closes a result alert and index 1 confirms a transfer. A failed ASSERT
        // leaves only this helper, and the calling test goes on.
        const auto alerts = kit::AlertView::visibleAlerts(*crm_.app.window());
        ASSERT_FALSE(alerts.empty());
        alerts.back()->buttonAtIndex(index)->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
        crm_.driver.advance(0.6);
    }

    // The action sheet showing, if any.
    std::shared_ptr<kit::ActionSheet> sheet() {
        // Looks only at direct children of the window and returns the first visible sheet in
        // subview order. With two sheets open that is the earlier one, so the double-tap test has
        // to search for the second itself.
        for (const auto& view : crm_.app.window()->subviews()) {
            if (auto shown = std::dynamic_pointer_cast<kit::ActionSheet>(view); shown && shown->isVisible()) return shown;
        }
        return nullptr;
    }

    std::vector<std::string> sheetTitles() {
        std::vector<std::string> titles;
        const auto shown = sheet();
        // With no sheet showing, the null check ends the loop at once and the result is an empty
        // list.
        for (long index = 0; shown && index < shown->numberOfButtons(); ++index) {
            titles.push_back(shown->buttonTitleAtIndex(index).value_or("?"));
        }
        return titles;
    }

    // Indexes follow sheetTitles, where 取消 is 0 and the first real choice is 1. In the bind sheet
    // 取消, 私有库, 临时库, index 2 therefore picks 临时库. The local shared pointer keeps the sheet alive
    // while its button handler closes it.
    void tapSheet(long index) {
        const auto shown = sheet();
        ASSERT_TRUE(shown);
        auto* button = shown->buttonAtIndex(index);
        ASSERT_TRUE(button);
        button->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
        crm_.driver.advance(0.6);
    }

    // Counts over the whole session, so callers either expect a total or compare with an earlier
    // count. The query is cut off first, and the leading slash makes the match start at a path
    // segment: "adduser" matches "/adduser" but not a longer segment that merely ends in those
    // letters.
    std::size_t sent(const std::string& endpoint) {
        std::size_t count = 0;
        for (const auto& exchange : crm_.server().exchanges()) {
            const auto path = exchange.target.substr(0, exchange.target.find('?'));
            count += kit::hasSuffix(path, "/" + endpoint);
        }
        return count;
    }

    // Searches only the rows the pool has loaded so far, so call it after the pool has stopped
    // loading. Key-customer rows are compared by vipId in their own test instead.
    static bool holds(const ZVRepoListController& pool, const std::string& id) {
        for (const auto& row : pool.chances()) {
            if (row->ID == id) return true;
        }
        return false;
    }

    static std::vector<std::string> firstTitles(const ZVCRMDetailTool::Items& items) {
        std::vector<std::string> titles;
        for (const auto& item : items) titles.push_back(item->content.value_or(""));
        return titles;
    }

    CrmSession crm_{withoutBrowser()};
};

TEST_F(ZVCRMDetailControllerIntegrationTest, EachPoolShowsItsDetailAndActionBar) {
    // One row per pool type. Types 0 to 2 hold opportunities and are asked for by opportunityId,
    // with the sales id prefixed by CRM as ownerId. Type 3 holds key customers and is asked for by
    // vipId with the bare sales id, and its screen has one company row fewer, lower user rows and
    // no contract buttons.
    const struct {
        unsigned type;
        const char* request;
        std::size_t companyRows;
        std::vector<std::string> bar;  // the buttons that exist
        bool addButton;
        bool contractButtons;
        bool moreHeader;
        double userRowHeight;
    } cases[] = {
        {0, "getopportunitydetail", 4, {"转至私有库", "释放"}, true, true, true, 75},
        {1, "getopportunitydetail", 4, {"释放"}, true, true, true, 75},
        {2, "getopportunitydetail", 4, {"绑定"}, false, false, true, 75},
        {3, "getvipbusinessdetail", 3, {"绑定"}, true, false, false, 35},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.type);
        const auto pool = openPool(entry.type);
        // Types 0, 1 and 2 share one endpoint, so by the third case two earlier requests are
        // already in the log. Comparing with this count shows that each opening sends exactly one
        // more.
        const auto before = sent(entry.request);
        const auto detail = openDetail(*pool);
        ASSERT_TRUE(detail);
        EXPECT_EQ(sent(entry.request), before + 1);
        const auto form = crm_.lastForm(entry.request);
        if (entry.type == 3) {
            EXPECT_EQ(form, (Form{{"userId", "20018832"}, {"vipId", detail->vipM()->vipId.value_or("?")}}));
        } else {
            EXPECT_EQ(form, (Form{{"opportunityId", pool->chances()[0]->ID}, {"ownerId", "CRM20018832"}}));
        }
        EXPECT_EQ(detail->navigationItem()->title(), "商机详情");
        EXPECT_EQ(detail->companyInfos().size(), entry.companyRows);

        auto& bar = detail->operaterView();
        std::vector<std::string> buttons;
        // These accessors return null for a button the bar does not have, so the list holds just
        // the buttons present, in the fixed order transfer, release, bind. That is why type 0
        // expects 转至私有库 before 释放.
        for (auto* button : {bar.existingTransBtn(), bar.existingReleaseBtn(), bar.existingBindingBtn()}) {
            if (button) buttons.push_back(button->currentTitle().value_or(""));
        }
        EXPECT_EQ(buttons, entry.bar);
        EXPECT_EQ(bar.frame(), (kit::Rect{0, detail->view()->bounds().height() - 40, 375, 40}));

        auto& table = detail->tableView();
        ASSERT_EQ(table.numberOfSections(), 3);
        EXPECT_EQ(table.numberOfRowsInSection(0), 1);
        const auto users = table.numberOfRowsInSection(1);
        EXPECT_EQ(users, static_cast<long>(detail->users().size()));
        const auto usersHeader = std::dynamic_pointer_cast<ZVCRMDetailHeaderView>(table.headerViewForSection(1));
        ASSERT_TRUE(usersHeader);
        EXPECT_EQ(usersHeader->addBtn().isHidden(), !entry.addButton);
        EXPECT_EQ(std::dynamic_pointer_cast<ZVCRMDetailHeaderView>(table.headerViewForSection(2)) != nullptr,
                  entry.moreHeader);
        // A record may come without users; the row height and the contract button can be checked
        // only when there is a first row.
        if (users > 0) {
            EXPECT_EQ(table.rectForRowAtIndexPath({1, 0}).height(), entry.userRowHeight);
            const auto cell = std::dynamic_pointer_cast<ZVCRMDetailViewCell>(table.cellForRowAtIndexPath({1, 0}));
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->drawupBtn().isHidden(), !entry.contractButtons);
        }
    }
}

TEST_F(ZVCRMDetailControllerIntegrationTest, ReleaseWithAChosenReasonLeavesThePoolWhichReloads) {
    const auto pool = openPool(1);
    const std::string id = pool->chances()[0]->ID;
    const auto detail = openDetail(*pool);
    ASSERT_TRUE(detail);
    detail->operaterView().releaseBtn().sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    EXPECT_EQ(sheetTitles(), (std::vector<std::string>{"取消", "客户无意向", "联系方式无效", "重复商机", "其他原因"}));
    // The list refills its reasons under the open sheet: the choice stays the one shown.
    pool->releaseReasons()->erase(pool->releaseReasons()->begin());
    // Index 2 is 联系方式无效, the second reason, and reasonNo must be "2". The first reason has just
    // been erased from the list shared with the pool, so a lookup by position at this point would
    // land on 重复商机 instead.
    tapSheet(2);
    EXPECT_EQ(crm_.lastForm("releaseopportunity"),
              (Form{{"opportunityId", id}, {"ownerId", "CRM20018832"}, {"reasonNo", "2"}}));
    EXPECT_EQ(resultOf(*detail), "释放成功");

    // Counted before the alert is dismissed, because the dismissal starts the reload. Waiting on
    // isLoading alone could pass before the reload has begun and leave the old rows to be checked.
    const auto listsBefore = sent("getlibrarylist/6");
    tapAlert(0);
    EXPECT_EQ(crm_.navigation->topViewController(), pool);  // back on the pool list
    crm_.waitFor([&] { return sent("getlibrarylist/6") > listsBefore && !pool->isLoading(); });
    EXPECT_FALSE(holds(*pool, id));
}

TEST_F(ZVCRMDetailControllerIntegrationTest, BindAndTransferMoveTheOpportunity) {
    // Library 6 is the private pool, shown by type 1, and library 5 the temporary one, shown by
    // type 0. In the second case the first row of pool 2 is a different opportunity, since the
    // first case has moved the earlier one away.
    const struct {
        unsigned fromPool;
        long choice;  // in the bind sheet, or the confirmation
        const char* endpoint;
        int toLibrary;
        const char* text;
    } cases[] = {
        {2, 1, "bindopportunity/6", 6, "绑定成功"},
        {2, 2, "bindopportunity/5", 5, "绑定成功"},
        {0, 1, "temptoprivate", 6, "转入成功"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.endpoint);
        const auto pool = openPool(entry.fromPool);
        const std::string id = pool->chances()[0]->ID;
        const auto detail = openDetail(*pool);
        ASSERT_TRUE(detail);
        if (entry.fromPool == 0) {
            detail->operaterView().transBtn().sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
            EXPECT_EQ(crm_.alertMessage(), "是否转至私有库");
            // Here the choice is an alert button rather than a sheet row: 1 confirms the transfer,
            // and only then is the request sent.
            tapAlert(entry.choice);
        } else {
            detail->operaterView().bindingBtn().sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
            EXPECT_EQ(sheetTitles(), (std::vector<std::string>{"取消", "私有库", "临时库"}));
            tapSheet(entry.choice);
        }
        EXPECT_EQ(crm_.lastForm(entry.endpoint), (Form{{"opportunityId", id}, {"ownerId", "CRM20018832"}}));
        EXPECT_EQ(resultOf(*detail), entry.text);
        tapAlert(0);
        EXPECT_EQ(crm_.navigation->topViewController(), pool);
        crm_.waitFor([&] { return !pool->isLoading(); });
        EXPECT_FALSE(holds(*pool, id));
        // The move is checked from both ends: the id has left the source list, and a newly opened
        // pool of the target library contains it. For example, toLibrary 5 opens type 0.
        const auto target = openPool(entry.toLibrary == 6 ? 1 : 0);
        EXPECT_TRUE(holds(*target, id));
    }
}

TEST_F(ZVCRMDetailControllerIntegrationTest, KeyCustomerBindsIntoTheChosenPool) {
    const auto pool = openPool(3);
    const auto detail = openDetail(*pool);
    ASSERT_TRUE(detail);
    // Copied before binding, since it is needed again after the screen has closed to check that no
    // remaining row carries it.
    const std::string vipId = detail->vipM()->vipId.value_or("");
    detail->operaterView().bindingBtn().sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    tapSheet(2);
    EXPECT_EQ(crm_.lastForm("bindvipbusiness/5"),
              (Form{{"vipId", vipId}, {"userId", "20018832"}, {"crmId", "CRM20018832"}}));
    EXPECT_EQ(resultOf(*detail), "绑定成功");
    tapAlert(0);
    crm_.waitFor([&] { return !pool->isLoading(); });
    for (const auto& row : pool->chances()) {
        EXPECT_NE(std::dynamic_pointer_cast<ZVRepoListVipModel>(row)->vipId, vipId);
    }
}

TEST_F(ZVCRMDetailControllerIntegrationTest, AFailedOperationShowsTheOperatorsMessageAndChangesNothing) {
    const auto pool = openPool(1);
    bool reloaded = false;
    // Built by hand rather than by a row tap, so that it can carry an id the server does not know.
    // The type, id, reasons and success handler are set before the push, because showing the
    // screen starts its load.
    auto detail = std::make_shared<ZVCRMDetailController>();
    detail->initWithType(1);
    detail->setBusinessId("999999");  // no such opportunity
    detail->setReleaseReasons(pool->releaseReasons());
    detail->setReleaseBusinessSuccessHandle([&] { reloaded = true; });
    ZVAddition::pushVc(*pool, detail);
    crm_.waitFor([&] { return !detail->hasPendingLoad(); });
    EXPECT_EQ(detail->tableView().numberOfRowsInSection(0), 1);  // the empty company block
    EXPECT_EQ(detail->tableView().numberOfRowsInSection(1), 0);

    detail->releaseAction();
    tapSheet(1);
    EXPECT_EQ(resultOf(*detail), "释放失败：商机不存在");
    // The failure alert carries tag 0, and the checks below show what goes with it: dismissing it
    // leaves the detail on top and does not call the success handler.
    EXPECT_EQ(kit::AlertView::visibleAlerts(*crm_.app.window()).back()->tag(), 0);
    tapAlert(0);
    EXPECT_EQ(crm_.navigation->topViewController(), detail);
    EXPECT_FALSE(reloaded);
}

TEST_F(ZVCRMDetailControllerIntegrationTest, ASecondTapWhileInFlightSendsOnce) {
    const auto pool = openPool(1);
    const auto detail = openDetail(*pool);
    ASSERT_TRUE(detail);
    detail->releaseAction();
    const auto first = sheet();
    // An open sheet does not block another one, because nothing has been sent yet. The block
    // begins once a release is in flight, which the third tap below relies on.
    detail->releaseAction();  // a second sheet over the first
    std::shared_ptr<kit::ActionSheet> second;
    for (const auto& view : crm_.app.window()->subviews()) {
        if (auto shown = std::dynamic_pointer_cast<kit::ActionSheet>(view); shown && shown != first) second = shown;
    }
    ASSERT_TRUE(first && second);
    // Both answered, and the bar tapped again, before the first reply can come.
    first->buttonAtIndex(1)->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    second->buttonAtIndex(3)->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    detail->operaterView().releaseBtn().sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    // Also shows that both answered sheets have gone, since any visible sheet would be found here.
    EXPECT_FALSE(sheet());  // no sheet while the release is out
    EXPECT_EQ(resultOf(*detail), "释放成功");
    EXPECT_EQ(sent("releaseopportunity"), 1u);
    // The first answer wins: index 1 on the first sheet gives reason "1", and index 3 on the
    // second is dropped. The single alert below shows that the dropped answer produced no message
    // of its own.
    EXPECT_EQ(crm_.lastForm("releaseopportunity").at("reasonNo"), "1");
    EXPECT_EQ(kit::AlertView::visibleAlerts(*crm_.app.window()).size(), 1u);
}

TEST_F(ZVCRMDetailControllerIntegrationTest, AnAbsentRecordShowsSectionsAndSendsNothing) {
    const auto pool = openPool(0);
    // Taken after the pool has loaded, so the equality at the end covers the detail load, adding a
    // user, the operation and more info, for both kinds of record.
    const auto before = crm_.exchangeCount();
    // One type from each branch is enough: 0 stands for the opportunity screens and 3 for the
    // key-customer screen, which have different models and operations.
    for (const unsigned type : {0u, 3u}) {
        auto detail = std::make_shared<ZVCRMDetailController>();
        detail->initWithType(type);
        detail->setReleaseReasons(pool->releaseReasons());
        ZVAddition::pushVc(*pool, detail);
        crm_.driver.advance(0.6);
        auto& table = detail->tableView();
        EXPECT_EQ(table.numberOfSections(), 3);
        EXPECT_EQ(table.numberOfRowsInSection(0), 1);
        EXPECT_EQ(table.numberOfRowsInSection(1), 0);
        detail->addUser();  // nothing to add to
        EXPECT_FALSE(detail->addUserView());
        type == 3 ? detail->bindingAction() : detail->releaseAction();
        tapSheet(1);
        // The message comes from the screen itself, as no request goes out. It has no server
        // reason after it, unlike 释放失败：商机不存在 in the failed-operation test.
        EXPECT_EQ(crm_.alertMessage(), type == 3 ? "绑定失败" : "释放商机失败");
        tapAlert(0);
        detail->moreMes();
        crm_.driver.advance(0.6);
        // Returns to the pool whether or not moreMes pushed a screen, so the second pass starts
        // from the same stack.
        crm_.navigation->popToViewController(pool, false);
        crm_.driver.advance(0.6);
    }
    EXPECT_EQ(crm_.exchangeCount(), before);
}

TEST_F(ZVCRMDetailControllerIntegrationTest, SheetsAndAlertsAnsweredAfterTheScreenLeftDoNothing) {
    const auto pool = openPool(0);
    const auto detail = openDetail(*pool);
    ASSERT_TRUE(detail);
    detail->releaseAction();
    // The held pointers keep the sheet, the alert and the detail alive after the pop. The late
    // answers below therefore reach a living screen, and what is tested is its refusal to act once
    // it has left the stack.
    const auto releaseSheet = sheet();
    detail->transAction();
    const auto confirmation = kit::AlertView::visibleAlerts(*crm_.app.window()).back();
    crm_.navigation->popViewControllerAnimated(false);
    crm_.driver.advance(0.6);
    ASSERT_EQ(crm_.navigation->topViewController(), pool);
    detail->actionSheetClickedButtonAtIndex(*releaseSheet, 1);
    detail->alertViewClickedButtonAtIndex(*confirmation, 1);
    crm_.driver.advance(1);
    // The counts are unsigned, so a sum of zero means that neither request was sent.
    EXPECT_EQ(sent("releaseopportunity") + sent("temptoprivate"), 0u);
    EXPECT_EQ(crm_.navigation->topViewController(), pool);
}

TEST_F(ZVCRMDetailControllerIntegrationTest, AddUserInsertsTheAccount) {
    const auto pool = openPool(1);
    const auto detail = openDetail(*pool);
    ASSERT_TRUE(detail);
    const auto usersBefore = detail->users().size();
    detail->addUser();
    const auto popup = detail->addUserView();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->superview(), detail->view());
    // firstResponder yields a Responder pointer, so the text field is cast to that base and the
    // two are compared by identity.
    EXPECT_EQ(crm_.app.window()->firstResponder(), static_cast<kit::Responder*>(&popup->nameTF()));

    popup->sureBtn().sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);  // empty: refused here
    crm_.driver.advance(0.6);
    EXPECT_EQ(sent("adduser"), 0u);

    popup->nameTF().setText("shunda2026");
    popup->sureBtn().sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    // No time is advanced between the two taps, so the first request cannot have been answered
    // when the second arrives. The count of 1 below depends on that.
    popup->sureBtn().sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);  // while in flight
    crm_.waitFor([&] { return !detail->isAddingUser() && crm_.alertMessage(); });
    EXPECT_EQ(sent("adduser"), 1u);
    EXPECT_EQ(crm_.lastForm("adduser"), (Form{{"userName", "shunda2026"},
                                              {"basicLeadId", detail->detailM()->basicLeadId.value_or("?")},
                                              {"ownerBspId", "20018832"},
                                              {"userType", "0"},
                                              {"productlineName", "黄页"}}));
    EXPECT_EQ(crm_.alertMessage(), "添加成功");
    tapAlert(0);
    EXPECT_EQ(popup->superview(), nullptr);
    ASSERT_EQ(detail->users().size(), usersBefore + 1);
    // Each user is a list of display items, and the first of them holds the name. The new account
    // is expected at the end, after the users already there.
    EXPECT_EQ(detail->users().back()[0]->content, "shunda2026");
    EXPECT_EQ(detail->tableView().numberOfRowsInSection(1), static_cast<long>(usersBefore + 1));
}

TEST_F(ZVCRMDetailControllerIntegrationTest, KeyCustomerAddUserAddsOnceAndAFailureKeepsThePopUp) {
    const auto pool = openPool(3);
    const auto detail = openDetail(*pool);
    ASSERT_TRUE(detail);
    // bindusers is raw JSON and may not be an array, in which case the expected list starts empty.
    // An entry joins the name and the type with a hyphen, so "jiamei" sent with type "0" is
    // expected as "jiamei-0". This is a copy, so it does not follow the model when the screen
    // updates it.
    auto bound = detail->vipM()->bindusers.is_array() ? detail->vipM()->bindusers : kit::Json::array();
    bound.push_back("jiamei-0");
    const long rows = detail->tableView().numberOfRowsInSection(1) + 1;
    // The first pass adds the user; the second sends the same name and is refused as a duplicate.
    // The list must then still equal the one expected after the first pass, with the name in it
    // once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        detail->addUser();
        const auto popup = detail->addUserView();
        popup->nameTF().setText("jiamei");
        popup->sureBtn().sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
        crm_.waitFor([&] { return !detail->isAddingUser() && crm_.alertMessage(); });
        if (attempt == 0) {
            EXPECT_EQ(crm_.lastForm("vipbusinessbinduser"),
                      (Form{{"userId", "20018832"},
                            {"vipId", detail->vipM()->vipId.value_or("?")},
                            {"bindUserName", "jiamei"},
                            {"bindUserType", "0"}}));
            tapAlert(0);
            EXPECT_EQ(detail->vipM()->bindusers, bound);
            EXPECT_EQ(detail->tableView().numberOfRowsInSection(1), rows);
        } else {
            const auto alert = kit::AlertView::visibleAlerts(*crm_.app.window()).back();
            EXPECT_EQ(alert->title(), "添加失败");
            EXPECT_EQ(alert->message(), "该用户已添加");
            tapAlert(0);
            EXPECT_EQ(popup->superview(), detail->view());  // open for another try
            EXPECT_EQ(detail->vipM()->bindusers, bound);
        }
    }
}

TEST_F(ZVCRMDetailControllerIntegrationTest, MoreInfoOpensSectionsAndItsOperationReturnsToThePool) {
    const auto pool = openPool(0);
    const std::string id = pool->chances()[0]->ID;
    const auto detail = openDetail(*pool);
    ASSERT_TRUE(detail);
    auto header = std::dynamic_pointer_cast<ZVCRMDetailHeaderView>(detail->tableView().headerViewForSection(2));
    ASSERT_TRUE(header);
    header->tapGestHandle();  // anywhere on the header
    crm_.driver.advance(0.6);
    const auto more = std::dynamic_pointer_cast<ZVCRMDetailMoreMessageController>(crm_.navigation->topViewController());
    ASSERT_TRUE(more);
    crm_.waitFor([&] { return more->detailMoreM() != nullptr; });
    EXPECT_EQ(crm_.lastForm("getopportunitymoreinfo/0"), (Form{{"opportunityId", id}, {"ownerId", "CRM20018832"}}));

    auto& table = more->tableView();
    ASSERT_EQ(table.numberOfSections(), 4);
    for (long section = 0; section < 4; ++section) EXPECT_EQ(table.numberOfRowsInSection(section), 0);
    const struct {
        long section;
        long rows;
        double height;
    } sections[] = {{0, 1, 300}, {1, 1, 100}, {2, 1, 125}, {3, 1, 200}};
    // The header on screen for the section (headers are reused as sections reload).
    const auto tapHeader = [&](long section) {
        auto shown = std::dynamic_pointer_cast<ZVCRMDetailMoreMessageSectionHeader>(table.headerViewForSection(section));
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->section(), section);
        shown->expandBtnClick();
        crm_.driver.advance(0.6);
    };
    for (const auto& entry : sections) {
        SCOPED_TRACE(entry.section);
        tapHeader(entry.section);
        EXPECT_TRUE(more->expandFlags()[static_cast<std::size_t>(entry.section)]);
        EXPECT_EQ(table.numberOfRowsInSection(entry.section), entry.rows);
        EXPECT_EQ(table.rectForRowAtIndexPath({entry.section, 0}).height(), entry.height);
        tapHeader(entry.section);
        EXPECT_EQ(table.numberOfRowsInSection(entry.section), 0);
    }

    // The same bar; a transfer here returns straight to the pool, which reloads.
    more->operaterView().transBtn().sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    tapAlert(1);
    EXPECT_EQ(resultOf(*more), "转入成功");
    // The pool is type 0, so its list comes from library 5. The count is taken before the
    // dismissal, which closes both the more-info screen and the detail below it in one step.
    const auto listsBefore = sent("getlibrarylist/5");
    tapAlert(0);
    EXPECT_EQ(crm_.navigation->topViewController(), pool);
    crm_.waitFor([&] { return sent("getlibrarylist/5") > listsBefore && !pool->isLoading(); });
    EXPECT_FALSE(holds(*pool, id));
}

TEST_F(ZVCRMDetailControllerIntegrationTest, OpeningASectionLeavesTheOtherHeadersArrowsStill) {
    const auto pool = openPool(0);
    const auto detail = openDetail(*pool);
    ASSERT_TRUE(detail);
    const auto more = crm_.openMoreInfo(*detail);
    ASSERT_TRUE(more);
    auto& table = more->tableView();
    const auto header = [&](long section) {
        return std::dynamic_pointer_cast<ZVCRMDetailMoreMessageSectionHeader>(table.headerViewForSection(section));
    };
    // An open arrow is turned by pi, half a circle, and a closed one has the identity transform.
    const auto open = kit::AffineTransform::rotation(std::numbers::pi);
    const auto closed = kit::AffineTransform::identity();
    ASSERT_TRUE(header(0));
    header(0)->expandBtnClick();
    crm_.driver.advance(0.6);  // the first section's arrow has turned

    ASSERT_TRUE(header(2));
    // No time is advanced after this tap, so the checks below see the turn while it is running. An
    // arrow animated by mistake would still have its animation keys at this moment.
    header(2)->expandBtnClick();
    // Only the tapped section's arrow turns; the others keep their arrows as they were, unmoved.
    for (const long section : {0L, 1L, 3L}) {
        SCOPED_TRACE(section);
        const auto shown = header(section);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->section(), section);
        auto& arrow = shown->expandBtn().imageView();
        EXPECT_TRUE(arrow.layer().animationKeys().empty());
        // Section 0 was opened earlier and must stay turned without animating again, while
        // sections 1 and 3 stay closed.
        EXPECT_EQ(arrow.transform(), section == 0 ? open : closed);
    }
    auto& turning = header(2)->expandBtn().imageView();
    EXPECT_FALSE(turning.layer().animationKeys().empty());
    // The transform already has its final value while the animation is still running, so only the
    // animation keys tell a moving arrow from one at rest. They are gone once another 0.6 seconds
    // have passed.
    EXPECT_EQ(turning.transform(), open);
    crm_.driver.advance(0.6);
    EXPECT_TRUE(turning.layer().animationKeys().empty());
}


TEST_F(ZVCRMDetailControllerIntegrationTest, TheContractButtonOpensTheDraftForItsRowsUserAndCustomer) {
    const auto pool = openPool(1);
    // An opportunity with one user.
    const auto& rows = pool->chances();
    const auto found = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row->ID == "900009"; });
    ASSERT_NE(found, rows.end());
    const auto detail = openDetail(*pool, found - rows.begin());
    ASSERT_TRUE(detail);
    // Counted after the detail has opened, so the comparison at the end holds only what this test
    // does from here on.
    const auto before = CrmSession::analyticsRecords().size();
    // A second user, so that the row decides whose contract it is.
    detail->addUser();
    ASSERT_TRUE(detail->addUserView());
    detail->addUserView()->nameTF().setText("mingde2026");
    detail->addUserView()->sureBtn().sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    crm_.waitFor([&] { return !detail->isAddingUser() && crm_.alertMessage(); });
    tapAlert(0);
    ASSERT_TRUE(detail->detailM()->userlist);
    // A copy of the list, so the expected ids and names stay fixed while the later screens are
    // opened.
    const auto users = *detail->detailM()->userlist;
    ASSERT_EQ(users.size(), 2u);
    ASSERT_EQ(users[1]->name, "mingde2026");
    const std::string customer = detail->detailM()->customerName.value_or("?");

    // Section 1, row 1 is the second user. A button that used the first user whatever its row
    // would fail the id and name checks below.
    const auto cell =
        std::dynamic_pointer_cast<ZVCRMDetailViewCell>(detail->tableView().cellForRowAtIndexPath({1, 1}));
    ASSERT_TRUE(cell);
    cell->drawupBtn().sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    crm_.driver.advance(0.6);
    const auto draft = std::dynamic_pointer_cast<ZVDraftContractViewController>(crm_.navigation->topViewController());
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->userId(), users[1]->ID);
    EXPECT_EQ(draft->userName(), "mingde2026");
    EXPECT_EQ(draft->companyName(), customer);

    // The page it loads names them, and the salesperson, in its token.
    const auto& loaded = draft->webContainer()->url();
    ASSERT_TRUE(loaded);
    const std::string page = crm_.session.sandbox().settings()["econtract"]["base"].get<std::string>() +
                             ZVDraftContractViewController::kPagePath + "?token=";
    // rfind from position 0 returns 0 only when the address begins with the expected page, so the
    // rest of the string is the token and nothing else.
    ASSERT_EQ(loaded->rfind(page, 0), 0u) << *loaded;
    const auto token = URL::urlDecodedString(loaded->substr(page.size()));
    ASSERT_TRUE(token);
    // The token is URL-decoded first and then opened by the sandbox's own service. The whole
    // object is compared, so an extra or missing field fails as well as a wrong value.
    EXPECT_EQ(crm_.server().econtract().openToken(*token), (kit::Json{{"saleId", "20018832"},
                                                                     {"systemFlag", "crm_e"},
                                                                     {"userId", users[1]->ID},
                                                                     {"userName", "mingde2026"},
                                                                     {"entName", customer}}));
    // The page view comes last because pages are recorded as they end: the detail's page ends when
    // the draft covers it, after both button clicks have been recorded.
    EXPECT_EQ(CrmSession::analyticsRecords(before),
              (Names{"btn_click_private_addUser", "btn_click_private_makeContract", "page_view_privatePods_detail"}));
}

}  // namespace
