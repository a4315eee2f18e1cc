/*
 * Loads a record's detail by POST, turns the reply into display items and shows them in three
 * sections: one company row, the account rows, and a section that has a header at most. Type 3
 * adds accounts to vipM(), the other types to detailM(). An add runs from the header tap through
 * the pop-up, the request and an alert; the list changes only when the success alert is answered.
 * currentName_, currentPlatform_ and currentAddSuccessReponse_ carry the result across that wait,
 * and the table reads its rows from users_ and companyInfos_, so these are refilled before a
 * reload.
 */
#include "crm/ZVCRMDetailController.h"

#include "crm/ZVCRMDetailAddUserRequest.h"
#include "crm/ZVCRMDetailAddUserView.h"
#include "crm/ZVCRMDetailHeaderView.h"
#include "crm/ZVCRMDetailInfoRequest.h"
#include "crm/ZVCRMDetailMoreMessageController.h"
#include "crm/ZVCRMDetailViewCell.h"
#include "crm/ZVCRMDetailVipAddUserRequest.h"
#include "crm/ZVCRMDetailVipInfoRequest.h"
#include "crm/ZVDraftContractViewController.h"
#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVUserModel.h"
#include "foundation/ui/UITableView+ZVAddition.h"
#include "foundation/ui/UIViewController+ZVAddition.h"
#include "foundation/ui/ZVFailureIndicator.h"
#include "foundation/ui/ZVLoadingIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewHeaderFooterView.h"

#include <algorithm>

// A null name means the type has no such action: type 2 has no add or contract event, type 3 no
// more-info or contract event, and an unknown type has none at all.
ZVCRMDetailController::PageNames ZVCRMDetailController::pageNames(unsigned type) {
    switch (type) {
    case 0:
        return {"page_view_tempPods_detail", "btn_click_temp_detailMore", "btn_click_temp_addUser",
                "btn_click_temp_makeContract"};
    case 1:
        return {"page_view_privatePods_detail", "btn_click_private_detailMore", "btn_click_private_addUser",
                "btn_click_private_makeContract"};
    case 2:
        return {"page_view_publicPods_detail", "btn_click_public_detailMore", nullptr, nullptr};
    case 3:
        return {"page_view_vipCustomer_detail", nullptr, "btn_click_vipbusiness_addUser", nullptr};
    default:
        return {nullptr, nullptr, nullptr, nullptr};
    }
}

namespace {

// The null check has to come first, because building a std::string from a null pointer is
// undefined.
void detailRecordEvent(const char* name) {
    if (name) ZVAnalytics::doEvent(std::string(name));
}

}  // namespace

ZVCRMDetailController::ZVCRMDetailController() : ZVCRMDetailBaseController(1) {}

void ZVCRMDetailController::viewDidLoad() {
    ZVCRMDetailBaseController::viewDidLoad();
    loadData();
}

const char* ZVCRMDetailController::pageStr() const { return pageNames(type()).page; }

// Type alone is not enough: a type 3 screen that has a businessId loads through the opportunity
// request instead.
bool ZVCRMDetailController::isKeyCustomerForm() const { return type() == 3 && !businessId() && vipM(); }

void ZVCRMDetailController::loadData() {
    const auto user = param()->user();
    // Both completions hold this strong reference, so the controller and its view still exist when
    // the reply arrives, even if the screen has been popped.
    const auto self = std::static_pointer_cast<ZVCRMDetailController>(shared_from_this());
    if (isKeyCustomerForm()) {
        const auto record = vipM();
        // Leaves before the indicator and the counter are touched, since no completion would run
        // to undo them.
        if (!record->vipId || record->vipId->empty()) return;
        auto request = ZVCRMDetailVipInfoRequest::zv_request();
        request->zv_isPost = true;
        if (user) request->userId = user->userId;
        request->vipId = record->vipId;
        loadingIndicator().showAddenToView(*view(), true);
        // Counted before sending, so the completion's decrement always has its match. A count
        // rather than a flag lets loads overlap: with two out, the first reply brings it from 2 to
        // 1 and hasPendingLoad() stays true.
        ++pendingLoads_;
        request->zv_sendRequestWithCompletion(
            [self](const std::optional<kit::Json>& response, bool success, const std::optional<std::string>&) {
                // The counter and the indicator are settled ahead of the checks below, so a failed
                // or malformed reply clears them too.
                --self->pendingLoads_;
                self->loadingIndicator().hide();
                if (!success || !response || !response->is_object() || !response->contains("data")) return;
                // A reply without a record keeps the one the pool handed over.
                if (auto record = ZVRepoListVipModel::modelWithJSON(response->at("data"))) self->setVipM(record);
                // Built from vipM() and not from the reply, so the same lines serve a fresh record
                // and the one kept from before. A missing result becomes an empty list.
                self->companyInfos_ = ZVCRMDetailTool::companyInfoWithVipM(self->vipM().get()).value_or(
                    ZVCRMDetailTool::Items());
                self->users_ =
                    ZVCRMDetailTool::usersWithVipM(self->vipM().get()).value_or(ZVCRMDetailTool::ItemLists());
                self->tableView().reloadData();
            });
        return;
    }
    if (!businessId() || businessId()->empty()) return;
    auto request = ZVCRMDetailInfoRequest::zv_request();
    request->zv_isPost = true;
    request->opportunityId = businessId();
    // The owner is identified by userCrmId here, while the key customer request above sends
    // userId.
    if (user) request->ownerId = user->userCrmId;
    loadingIndicator().showAddenToView(*view(), true);
    ++pendingLoads_;
    request->zv_sendRequestWithCompletion(
        [self](const std::optional<kit::Json>& response, bool success, const std::optional<std::string>&) {
            --self->pendingLoads_;
            self->loadingIndicator().hide();
            if (!success || !response || !response->is_object()) return;
            const auto detail = response->find("detail");
            // Up to the model check nothing on screen has been changed, so a reply without a
            // usable detail leaves the rows of an earlier load in place.
            if (detail == response->end() || !detail->is_object()) return;
            auto model = ZVCRMBusinessDetailModel::modelWithJSON(*detail);
            if (!model) return;
            self->setDetailM(model);
            // Both lists are replaced before reloadData(), because the row count and the cells are
            // read from them.
            self->companyInfos_ =
                ZVCRMDetailTool::companyInfoWithDetailM(model.get()).value_or(ZVCRMDetailTool::Items());
            self->users_ = ZVCRMDetailTool::usersWithDetailM(model.get()).value_or(ZVCRMDetailTool::ItemLists());
            self->tableView().reloadData();
        });
}

void ZVCRMDetailController::addUser() {
    // Accounts are added to a record the screen has: the key customer's, or the loaded detail.
    if (type() == 3 ? !vipM() : !detailM()) return;
    detailRecordEvent(pageNames(type()).addUser);
    add_ = ZVCRMDetailAddUserView::userView();
    // add_ keeps the pop-up and the pop-up keeps this handler, so a strong capture would form a
    // cycle that holds the controller in memory.
    const std::weak_ptr<ZVCRMDetailController> weakSelf =
        std::static_pointer_cast<ZVCRMDetailController>(shared_from_this());
    add_->setAddItemClickHandle([weakSelf](ZVCRMDetailAddUserView& addUserV, bool isZova, const std::string& name) {
        const auto self = weakSelf.lock();
        if (!self) return;
        // An empty name ends here with a failure notice; no request goes out and addingUser_ stays
        // false.
        if (name.empty()) {
            ZVFailureIndicator::showAddedToView(*self->view(), ZVFailure(kEmptyName));
            return;
        }
        self->_addUserHandle(name, isZova, addUserV);
    });
    add_->showInView(view().get());
}

// Sends the add request for the confirmed name. addingUser_ is raised here and lowered in
// _handleAddUserWithSuccess, so currentName_ cannot be overwritten by a second confirm before the
// first reply has been dealt with.
void ZVCRMDetailController::_addUserHandle(const std::string& name, bool isZova, ZVCRMDetailAddUserView&) {
    if (addingUser_) return;
    addingUser_ = true;
    currentName_ = name;
    loadingIndicator().showAddenToView(*view(), true);
    // The same code goes out as bindUserType for a key customer and as userType otherwise: "0"
    // when isZova is set, "1" when it is not.
    const std::string platform = isZova ? "0" : "1";
    const auto user = param()->user();
    const auto self = std::static_pointer_cast<ZVCRMDetailController>(shared_from_this());
    // Shared by both requests. A missing message becomes an empty string, which the failure alert
    // replaces with its own text.
    const auto done = [self](const std::optional<kit::Json>& response, bool success,
                             const std::optional<std::string>& message) {
        self->_handleAddUserWithSuccess(success, message.value_or(""), response);
    };
    if (type() == 3) {
        auto request = ZVCRMDetailVipAddUserRequest::zv_request();
        request->zv_isPost = true;
        if (user) request->userId = user->userId;
        if (vipM()) request->vipId = vipM()->vipId;
        request->bindUserName = name;
        request->bindUserType = platform;
        // Stored in this branch alone, because only the key customer path of _insertUser builds
        // its entry from the platform.
        currentPlatform_ = platform;
        request->zv_sendRequestWithCompletion(done);
        return;
    }
    auto request = ZVCRMDetailAddUserRequest::zv_request();
    request->zv_isPost = true;
    request->userName = name;
    if (detailM()) request->basicLeadId = detailM()->basicLeadId;
    if (user) request->ownerBspId = user->userId;
    request->userType = platform;
    // A missing user gets the same value as a user of any line other than kYellowPagesLine.
    request->productlineName = user && user->productLine == kYellowPagesLine ? "黄页" : "招聘";
    request->zv_sendRequestWithCompletion(done);
}

void ZVCRMDetailController::_handleAddUserWithSuccess(bool success, const std::string& message,
                                                      const std::optional<kit::Json>& response) {
    // Lowered for success and failure alike, so another add can be confirmed after either outcome.
    addingUser_ = false;
    loadingIndicator().hide();
    if (success) {
        // Kept before the alert is shown, because _insertUser reads it once the alert is answered.
        currentAddSuccessReponse_ = response;
        auto alert = std::make_shared<kit::AlertView>(std::nullopt, std::string(kAddSucceeded), alertDelegate(),
                                                      std::nullopt, std::vector<std::string>{kConfirm});
        // The tag is how alertViewClickedButtonAtIndex tells this alert from those it passes on to
        // handleALClickAtIndex.
        alert->setTag(kAddSuccessTag);
        alert->show();
        return;
    }
    // The delegate is left empty, so closing this alert does not come back to the controller. With
    // an empty message, title and text both read kAddFailed.
    auto alert = std::make_shared<kit::AlertView>(std::string(kAddFailed), message.empty() ? kAddFailed : message,
                                                  std::weak_ptr<kit::AlertViewDelegate>(), std::string(kConfirm));
    alert->show();
}

// Alerts without the success tag go to handleALClickAtIndex. For the success alert the button
// index does not matter: any answer closes the pop-up and inserts the account.
void ZVCRMDetailController::alertViewClickedButtonAtIndex(kit::AlertView& alertView, long buttonIndex) {
    if (alertView.tag() != kAddSuccessTag) {
        handleALClickAtIndex(buttonIndex, alertView);
        return;
    }
    // Once the screen has left the navigation stack, the pop-up and the list are left as they are.
    if (!isInNavigationStack()) return;
    if (add_) add_->dismiss();
    _insertUser();
}

// Adds the new account to the model first and then rebuilds users_ from it, so the model and the
// visible rows stay in step.
void ZVCRMDetailController::_insertUser() {
    if (type() == 3) {
        const auto record = vipM();
        if (!record) return;
        // Anything other than an array, null included, is replaced by an empty array so that the
        // search and push_back below have a list to work on.
        if (!record->bindusers.is_array()) record->bindusers = kit::Json::array();
        // Entries have the form name-platform: the name "abc" with isZova set gives "abc-0", and
        // without it "abc-1". The two count as different accounts.
        const kit::Json entry = currentName_ + "-" + currentPlatform_;
        auto& bound = record->bindusers;
        // An identical entry is already shown, so neither the record nor the table needs a change.
        if (std::find(bound.begin(), bound.end(), entry) != bound.end()) return;
        bound.push_back(entry);
        users_ = ZVCRMDetailTool::usersWithVipM(record.get()).value_or(ZVCRMDetailTool::ItemLists());
        reloadUsersSection();
        return;
    }
    const auto detail = detailM();
    if (!detail) return;
    if (!detail->userlist) detail->userlist.emplace();
    if (!currentAddSuccessReponse_ || !currentAddSuccessReponse_->is_object()) return;
    const auto info = currentAddSuccessReponse_->find("adduserinfo");
    // A missing "adduserinfo" and one that yields no model both end as null, and the whole detail
    // is then fetched again instead of inserting a row.
    const auto added = info == currentAddSuccessReponse_->end() ? nullptr : ZVCRMBusinessDetailUser::modelWithJSON(*info);
    if (!added) {
        loadData();
        return;
    }
    auto& list = *detail->userlist;
    // An account already listed under the same id is not listed twice.
    const bool listed = !added->ID.empty() && std::any_of(list.begin(), list.end(), [&](const auto& user) {
        return user && user->ID == added->ID;
    });
    // An account with an empty ID cannot be compared, so it is appended without a duplicate check.
    if (!listed) list.push_back(added);
    users_ = ZVCRMDetailTool::usersWithDetailM(detail.get()).value_or(ZVCRMDetailTool::ItemLists());
    reloadUsersSection();
}

// Section 1 holds the accounts. users_ must be up to date before the call, as the new row count is
// its size.
void ZVCRMDetailController::reloadUsersSection() { ZVAddition::zv_reloadSingleSection(tableView(), 1); }

// Finds the account from the cell's current position in the table. The row indexes
// detail->userlist although the cell was filled from users_, so both must keep the same order.
// With two accounts, rows 0 and 1 pass and row 2 returns.
void ZVCRMDetailController::drawupContractWithCell(ZVCRMDetailViewCell& cell) {
    const auto indexPath = tableView().indexPathForCell(cell);
    const auto detail = detailM();
    if (!indexPath || !detail || !detail->userlist || indexPath->row < 0 ||
        static_cast<std::size_t>(indexPath->row) >= detail->userlist->size()) {
        return;
    }
    const auto& user = (*detail->userlist)[static_cast<std::size_t>(indexPath->row)];
    if (!user) return;
    detailRecordEvent(pageNames(type()).makeContract);
    ZVAddition::pushVc(*this, ZVDraftContractViewController::make(user->ID, user->name.value_or(""),
                                                                  detail->customerName.value_or("")));
}

// Opens the more-info screen with this screen's type, id and release reasons, and lets its success
// callbacks reach the handlers set on this controller.
void ZVCRMDetailController::moreMes() {
    detailRecordEvent(pageNames(type()).detailMore);
    auto more = std::make_shared<ZVCRMDetailMoreMessageController>();
    more->initWithType(type());
    if (businessId()) more->setBusinessId(*businessId());
    more->setReleaseReasons(releaseReasons());
    handPageReporterTo(*more);
    const std::weak_ptr<ZVCRMDetailController> weakSelf =
        std::static_pointer_cast<ZVCRMDetailController>(shared_from_this());
    // Takes the getter, not the handler itself, so the handler is looked up when the event happens
    // and one set after this push is still found. If this controller is gone by then, nothing
    // runs.
    const auto forward = [weakSelf](const SuccessHandle& (ZVCRMDetailBaseController::*handle)() const) {
        return [weakSelf, handle] {
            const auto self = weakSelf.lock();
            if (!self) return;
            // Works on a copy of the handler, which stays valid even if the call replaces the
            // stored one.
            if (const auto run = ((*self).*handle)()) run();
        };
    };
    more->setTransBusinessSuccessHandle(forward(&ZVCRMDetailBaseController::transBusinessSuccessHandle));
    more->setBindBusinessSuccessHandle(forward(&ZVCRMDetailBaseController::bindBusinessSuccessHandle));
    more->setReleaseBusinessSuccessHandle(forward(&ZVCRMDetailBaseController::releaseBusinessSuccessHandle));
    more->setVipBindingSuccessHandle(forward(&ZVCRMDetailBaseController::vipBindingSuccessHandle));
    ZVAddition::pushVc(*this, more);
}

long ZVCRMDetailController::numberOfSectionsInTableView(kit::TableView&) { return 3; }

// Section 2 has no rows; its content is the header alone.
long ZVCRMDetailController::tableViewNumberOfRowsInSection(kit::TableView&, long section) {
    if (section == 0) return 1;
    if (section == 1) return static_cast<long>(users_.size());
    return 0;
}

std::optional<double> ZVCRMDetailController::tableViewHeightForRowAtIndexPath(kit::TableView&,
                                                                              const kit::IndexPath& indexPath) {
    if (indexPath.section == 0) return kCompanyRowHeight;
    if (indexPath.section == 1) return type() == 3 ? kVipUserRowHeight : kUserRowHeight;
    return 0.001;
}

// A key customer has no more-info entry, so its third header shrinks to 0.01 and is drawn as the
// plain view returned by tableViewViewForHeaderInSection.
std::optional<double> ZVCRMDetailController::tableViewHeightForHeaderInSection(kit::TableView&, long section) {
    return section == 2 && type() == 3 ? 0.01 : kHeaderHeight;
}

std::shared_ptr<kit::View> ZVCRMDetailController::tableViewViewForHeaderInSection(kit::TableView& tableView,
                                                                                    long section) {
    if (section == 2 && type() == 3) return std::make_shared<kit::View>();
    auto header = ZVBaseTableHeaderFooterView::headerFooterViewWithTableView<ZVCRMDetailHeaderView>(&tableView);
    header->setAccType(static_cast<unsigned>(section));
    // Must follow setAccType, which shows the button again for sections 1 and 2. In section 1 of a
    // type 2 screen the button is first shown, then hidden here; in the opposite order it would
    // stay visible.
    header->setShowAdd(!(section == 0 || (section == 1 && type() == 2)));
    const std::weak_ptr<ZVCRMDetailController> weakSelf =
        std::static_pointer_cast<ZVCRMDetailController>(shared_from_this());
    // The handlers are set on every pass, so the header calls the controller now showing it. They
    // are weak because the controller's own table holds the header.
    header->setupAddItemClickHandle([weakSelf](ZVCRMDetailHeaderView&) {
        if (const auto self = weakSelf.lock()) self->addUser();
    });
    header->setupMoreMesItemClickHandle([weakSelf](ZVCRMDetailHeaderView&) {
        if (const auto self = weakSelf.lock()) self->moreMes();
    });
    return header;
}

void ZVCRMDetailController::tableViewWillDisplayHeaderViewForSection(kit::TableView&, kit::View& view, long) {
    // The cast skips the plain view used as a key customer's third header.
    if (auto* header = dynamic_cast<kit::TableViewHeaderFooterView*>(&view)) header->setTintColor(kit::Color::clear());
}

std::optional<double> ZVCRMDetailController::tableViewHeightForFooterInSection(kit::TableView&, long) { return 0.001; }

std::shared_ptr<kit::View> ZVCRMDetailController::tableViewViewForFooterInSection(kit::TableView&, long) {
    return std::make_shared<kit::View>();
}

std::shared_ptr<kit::TableViewCell> ZVCRMDetailController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    // Sections 0 and 1 are built here; any other index is left to the base class.
    if (indexPath.section != 0 && indexPath.section != 1) {
        return ZVCRMDetailBaseController::tableViewCellForRowAtIndexPath(tableView, indexPath);
    }
    auto cell = ZVBaseTableViewCell::cellWithTableView<ZVCRMDetailViewCell>(&tableView);
    if (indexPath.section == 0) {
        // The whole company block goes into a single cell, which is why section 0 reports one row.
        cell->setItemMs(companyInfos_);
        // Both branches set the line and the contract button, so a reused cell does not keep the
        // state of its previous row.
        cell->setShowLine(false);
        cell->setShowDrawupContract(false);
    } else {
        const auto row = static_cast<std::size_t>(std::max(0L, indexPath.row));
        // A row beyond the list gives an empty cell instead of reading past the end; a negative
        // row was raised to 0 above.
        cell->setItemMs(row < users_.size() ? users_[row] : ZVCRMDetailTool::Items());
        cell->setShowLine(true);
        // Types 0 and 1 are the ones for which pageNames has a contract event.
        cell->setShowDrawupContract(type() == 0 || type() == 1);
    }
    const std::weak_ptr<ZVCRMDetailController> weakSelf =
        std::static_pointer_cast<ZVCRMDetailController>(shared_from_this());
    cell->setupDrawupItemClickHandle([weakSelf](ZVCRMDetailViewCell& tapped) {
        if (const auto self = weakSelf.lock()) self->drawupContractWithCell(tapped);
    });
    return cell;
}
