/*
 * Takes an opportunity screen's operations from the tap to the result. Taps on the action bar open
 * a sheet or an alert; this object is the delegate of both, and tags tell the handlers which one
 * was answered. An accepted choice builds a request, sendOperation sends it while operating_
 * blocks others, and the completion shows a result alert. Answering a success alert returns to the
 * list and runs the handle stored for that operation; a failure alert just closes. The type must
 * be set before the view loads, because setupItems reads it then.
 */
#include "crm/ZVCRMDetailBaseController.h"

#include "crm/ZVCRMDetailBindingRequest.h"
#include "crm/ZVCRMDetailOperateView.h"
#include "crm/ZVCRMDetailReleaseOpRequest.h"
#include "crm/ZVCRMDetailTransRequest.h"
#include "crm/ZVCRMDetailVIPBindingRequest.h"
#include "crm/ZVOpportunityAddress.h"
#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVUserModel.h"
#include "foundation/ui/ZVBaseTableViewCell.h"
#include "foundation/ui/ZVLoadingIndicator.h"
#include "platform/core/Text.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"

#include <algorithm>

const ZVCRMDetailBaseController::ResultTexts ZVCRMDetailBaseController::kReleaseTexts{"释放成功", "释放失败：%s",
                                                                                      "释放商机失败"};
// For binding, the server's text is shown alone, without a prefix.
const ZVCRMDetailBaseController::ResultTexts ZVCRMDetailBaseController::kBindTexts{"绑定成功", "%s", "绑定失败"};
const ZVCRMDetailBaseController::ResultTexts ZVCRMDetailBaseController::kTransTexts{"转入成功", "转入失败：%s",
                                                                                    "转入私有库失败"};

// An empty message counts as none: a failed release with "x" gives "释放失败：x", with "" it gives
// "释放商机失败". The message is put in by replacement and never serves as a format string, so its
// percent signs have no formatting effect.
std::string ZVCRMDetailBaseController::resultText(const ResultTexts& texts, bool success, const std::string& message) {
    if (success) return texts.success;
    if (message.empty()) return texts.failure;
    return kit::replaceAll(texts.failureWithMessage, "%s", message);
}

ZVCRMDetailBaseController::ZVCRMDetailBaseController(long style) : style_(style) {}

ZVCRMDetailBaseController::~ZVCRMDetailBaseController() = default;

void ZVCRMDetailBaseController::viewDidLoad() {
    ZVBaseViewController::viewDidLoad();
    // Runs first so that the bar has its type and the event names are set before the layout is
    // built.
    setupItems();
    setupSubviews();
}

void ZVCRMDetailBaseController::viewWillAppear(bool animated) {
    ZVBaseViewController::viewWillAppear(animated);
    // Without a page name nothing is reported. viewWillDisappear makes the same test, so pageStr
    // should give the same answer in both for the reports to pair up.
    if (const char* page = pageStr()) pageWillAppear(page);
}

void ZVCRMDetailBaseController::viewWillDisappear(bool animated) {
    ZVBaseViewController::viewWillDisappear(animated);
    if (const char* page = pageStr()) pageWillDisappear(page);
}

// Pool and bar numbers differ: pool 0 uses bar type 2, pool 1 uses bar type 0, and pools 2 and 3
// share bar type 1 but not the event name. An event not assigned here stays nullopt. An unknown
// pool sets only the title.
void ZVCRMDetailBaseController::setupItems() {
    navigationItem()->setTitle(kTitle);
    switch (type_) {
    case 0:
        operaterView().setType(2);
        kPage_releaseStr_ = "btn_click_temp_release";
        kPage_transStr_ = "btn_click_temp_toPrivate";
        break;
    case 1:
        operaterView().setType(0);
        kPage_releaseStr_ = "btn_click_private_release";
        break;
    case 2:
        operaterView().setType(1);
        kPage_bindingStr_ = "btn_click_public_bind";
        break;
    case 3:
        operaterView().setType(1);
        kPage_bindingStr_ = "btn_click_vipbusiness_bind";
        break;
    default:
        break;
    }
}

void ZVCRMDetailBaseController::setupSubviews() {
    const auto& root = view();
    root->setBackgroundColor(kit::Color::white());
    // These getters create the views and add them to the root on first use, which has to happen
    // before constraints can tie them to it. The table ends at the bar's top edge, so the bar
    // covers no rows.
    auto& bar = operaterView();
    auto& table = tableView();
    kit::LayoutConstraint::activateConstraints({
        bar.leftAnchor().constraintEqualToAnchor(root->leftAnchor()),
        bar.rightAnchor().constraintEqualToAnchor(root->rightAnchor()),
        bar.bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()),
        bar.heightAnchor().constraintEqualToConstant(kBarHeight),
        table.leftAnchor().constraintEqualToAnchor(root->leftAnchor()),
        table.rightAnchor().constraintEqualToAnchor(root->rightAnchor()),
        table.topAnchor().constraintEqualToAnchor(root->topAnchor()),
        table.bottomAnchor().constraintEqualToAnchor(bar.topAnchor()),
    });
}

// Creates the table on the first call and returns the same one afterwards. It needs
// shared_from_this(), so it cannot be called from a constructor. Any style other than 1 gives a
// plain table.
kit::TableView& ZVCRMDetailBaseController::tableView() {
    if (!tableView_) {
        const auto& root = view();
        tableView_ = std::make_shared<kit::TableView>(
            root->bounds(), style_ == 1 ? kit::TableViewStyle::Grouped : kit::TableViewStyle::Plain);
        root->addSubview(tableView_);
        tableView_->setTableFooterView(std::make_shared<kit::View>());
        tableView_->setBackgroundColor(kit::Color::white());
        tableView_->setShowsVerticalScrollIndicator(true);
        tableView_->setShowsHorizontalScrollIndicator(false);
        const auto self = std::static_pointer_cast<ZVCRMDetailBaseController>(shared_from_this());
        tableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
        tableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
        tableView_->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
        tableView_->setTableHeaderView(std::make_shared<kit::View>(kit::Rect{0, 0, root->bounds().width(), 0.01}));
    }
    return *tableView_;
}

ZVCRMDetailOperateView& ZVCRMDetailBaseController::operaterView() {
    if (!operaterView_) {
        operaterView_ = std::make_shared<ZVCRMDetailOperateView>();
        view()->addSubview(operaterView_);
        // The screen owns the bar and the bar keeps these closures, so they hold the screen weakly
        // to avoid a cycle.
        const std::weak_ptr<ZVCRMDetailBaseController> weakSelf =
            std::static_pointer_cast<ZVCRMDetailBaseController>(shared_from_this());
        operaterView_->setReleaseItemClickHandle([weakSelf] {
            if (const auto self = weakSelf.lock()) self->releaseAction();
        });
        operaterView_->setBindingItemClickHandle([weakSelf] {
            if (const auto self = weakSelf.lock()) self->bindingAction();
        });
        operaterView_->setTransItemClickHandle([weakSelf] {
            if (const auto self = weakSelf.lock()) self->transAction();
        });
    }
    return *operaterView_;
}

// Searches the whole stack by address, so a screen covered by another one still counts as present.
bool ZVCRMDetailBaseController::isInNavigationStack() const {
    const auto navigation = navigationController();
    if (!navigation) return false;
    const auto& stack = navigation->viewControllers();
    return std::any_of(stack.begin(), stack.end(), [this](const auto& screen) { return screen.get() == this; });
}

// The first cast goes down to this class and the second up to the delegate base; the two bases are
// unrelated, so one static cast could not join them.
std::shared_ptr<kit::AlertViewDelegate> ZVCRMDetailBaseController::alertDelegate() {
    return std::static_pointer_cast<kit::AlertViewDelegate>(
        std::static_pointer_cast<ZVCRMDetailBaseController>(shared_from_this()));
}

void ZVCRMDetailBaseController::releaseAction() {
    if (operating_) return;
    auto sheet = std::make_shared<kit::ActionSheet>(
        std::nullopt,
        std::static_pointer_cast<kit::ActionSheetDelegate>(
            std::static_pointer_cast<ZVCRMDetailBaseController>(shared_from_this())),
        std::string(kCancel));
    // Rebuilt for each sheet so that button n always means shownReasons_[n - 1], with 0 as cancel.
    // For the reasons A, null, B the sheet shows A as 1 and B as 2, and choosing 2 reads entry 1,
    // which is B. Replacing releaseReasons_ while the sheet is open does not shift this.
    shownReasons_.clear();
    if (releaseReasons_) {
        for (const auto& reason : *releaseReasons_) {
            if (!reason) continue;
            shownReasons_.push_back(reason);
            // A reason without a name still gets a button, with an empty title, since leaving it
            // out would shift the indexes after it.
            sheet->addButtonWithTitle(reason->releaseTypesName.value_or(""));
        }
    }
    sheet->setTag(kReleaseSheetTag);
    sheet->showInView(*view());
}

void ZVCRMDetailBaseController::bindingAction() {
    if (operating_) return;
    auto sheet = std::make_shared<kit::ActionSheet>(
        std::string("请选择"),
        std::static_pointer_cast<kit::ActionSheetDelegate>(
            std::static_pointer_cast<ZVCRMDetailBaseController>(shared_from_this())),
        std::string(kCancel));
    // The order matters: the binding methods turn index 1, the private pool, into the suffix "6"
    // and index 2, the temporary pool, into "5".
    sheet->addButtonWithTitle("私有库");
    sheet->addButtonWithTitle("临时库");
    sheet->setTag(kBindSheetTag);
    sheet->showInView(*view());
}

void ZVCRMDetailBaseController::transAction() {
    if (operating_) return;
    auto alert = std::make_shared<kit::AlertView>(std::nullopt, std::string("是否转至私有库"), alertDelegate(),
                                                  std::string(kCancel), std::vector<std::string>{kConfirm});
    alert->setTag(kTransAlertTag);
    alert->show();
}

void ZVCRMDetailBaseController::actionSheetClickedButtonAtIndex(kit::ActionSheet& actionSheet, long buttonIndex) {
    handleACClickAtIndex(buttonIndex, actionSheet);
}

void ZVCRMDetailBaseController::alertViewClickedButtonAtIndex(kit::AlertView& alertView, long buttonIndex) {
    handleALClickAtIndex(buttonIndex, alertView);
}

void ZVCRMDetailBaseController::handleACClickAtIndex(long buttonIndex, kit::ActionSheet& actionSheet) {
    // Index 0 is cancel and a negative one is no choice. The flag and the stack are tested again
    // here because either may have changed while the sheet was open.
    if (buttonIndex <= 0 || operating_ || !isInNavigationStack()) return;
    if (actionSheet.tag() == kReleaseSheetTag) {
        if (static_cast<std::size_t>(buttonIndex) <= shownReasons_.size()) _releaseOpWithIndex(buttonIndex);
    } else if (actionSheet.tag() == kBindSheetTag) {
        // Key customers are bound by their own record and request, the other pools by the
        // opportunity's id.
        type_ == 3 ? _bindingVIPWithIndex(buttonIndex) : _bindingOpWithIndex(buttonIndex);
    }
}

// Handles the transfer question first, where index 0 means cancel. For a success alert the index
// is not looked at, so any answer leads back to the list.
void ZVCRMDetailBaseController::handleALClickAtIndex(long buttonIndex, kit::AlertView& alertView) {
    const long tag = alertView.tag();
    if (tag == kTransAlertTag) {
        if (buttonIndex != 0 && !operating_ && isInNavigationStack()) _transOp();
        return;
    }
    // A copy, so the function stays valid even if popping the screens leads to the stored handle
    // being replaced or released.
    SuccessHandle handle;
    switch (tag) {
    case kTransSuccessTag:
        handle = transBusinessSuccessHandle_;
        break;
    case kBindSuccessTag:
        handle = bindBusinessSuccessHandle_;
        break;
    case kReleaseSuccessTag:
        handle = releaseBusinessSuccessHandle_;
        break;
    case kVipBindSuccessTag:
        handle = vipBindingSuccessHandle_;
        break;
    default:
        // Failure alerts carry none of the success tags and end up here: the alert closes, the
        // screen stays and the operation can be tried again.
        alertView.dismissWithClickedButtonIndex(buttonIndex, true);
        return;
    }
    // The screens popped here stay alive until the handle has run: the more-info screen's handles
    // reach the pool through the detail below it.
    std::vector<std::shared_ptr<kit::ViewController>> popped;
    if (isInNavigationStack()) {
        const auto navigation = navigationController();
        const auto& stack = navigation->viewControllers();
        // Only a stack deeper than two has screens above index 1. With four screens, those at 2
        // and 3 are popped; with two there is nothing to pop and only the handle runs.
        if (stack.size() > 2) popped = navigation->popToViewController(stack[1], true);
    }
    if (handle) handle();
}

void ZVCRMDetailBaseController::sendOperation(
    const std::shared_ptr<ZVBaseRequest>& request,
    std::function<void(ZVCRMDetailBaseController&, bool, const std::string&)> done) {
    // Set before sending, so that a completion running inside the call would still be the last to
    // change it.
    operating_ = true;
    loadingIndicator().showAddenToView(*view(), true);
    const auto self = std::static_pointer_cast<ZVCRMDetailBaseController>(shared_from_this());
    // The completion holds the screen strongly, so it lives until the answer arrives even if it
    // has been popped meanwhile.
    request->zv_sendRequestWithCompletion(
        [self, done = std::move(done)](const std::optional<kit::Json>&, bool success,
                                       const std::optional<std::string>& message) {
            // The flag and the overlay are cleared before done runs, so the result alert appears
            // on a screen that is ready for the next operation. A missing message becomes "",
            // which resultText treats as no server text.
            self->operating_ = false;
            self->loadingIndicator().hide();
            done(*self, success, message.value_or(""));
        });
}

// Passes success as false, so the tag is not put on the alert and confirming it does not leave the
// screen.
void ZVCRMDetailBaseController::refuseOperation(long tag, const ResultTexts& texts) {
    _showALWithTag(tag, resultText(texts, false, ""), false);
}

void ZVCRMDetailBaseController::_releaseOpWithIndex(long index) {
    // The index counts from 1. The sheet handler has already checked the range, but subclasses can
    // call this method directly.
    if (index < 1 || static_cast<std::size_t>(index) > shownReasons_.size()) return;
    // Tested before the analytics event, so the event is reported only for an operation that goes
    // on to be sent.
    if (!businessId_ || businessId_->empty()) return refuseOperation(kReleaseSuccessTag, kReleaseTexts);
    ZVAnalytics::doEvent(kPage_releaseStr_);
    const auto& reason = shownReasons_[static_cast<std::size_t>(index - 1)];
    auto request = ZVCRMDetailReleaseOpRequest::zv_request();
    request->zv_isPost = true;
    request->opportunityId = businessId_;
    // Without a user the ownerId is left untouched and the request still goes out.
    if (const auto user = param()->user()) request->ownerId = user->userCrmId;
    request->reasonNo = reason->releaseTypesid;
    sendOperation(request, [](ZVCRMDetailBaseController& self, bool success, const std::string& message) {
        self._showALWithTag(kReleaseSuccessTag, resultText(kReleaseTexts, success, message), success);
    });
}

void ZVCRMDetailBaseController::_bindingOpWithIndex(long index) {
    if (!businessId_ || businessId_->empty()) return refuseOperation(kBindSuccessTag, kBindTexts);
    ZVAnalytics::doEvent(kPage_bindingStr_);
    auto request = ZVCRMDetailBindingRequest::zv_request();
    request->zv_isPost = true;
    // The target pool travels as a suffix of the address and not as a field: index 1 gives "6",
    // any other index "5".
    request->zv_url = ZVOpportunityAddress::appendingSuffix(request->zv_url, index == 1 ? "6" : "5");
    request->opportunityId = businessId_;
    if (const auto user = param()->user()) request->ownerId = user->userCrmId;
    sendOperation(request, [](ZVCRMDetailBaseController& self, bool success, const std::string& message) {
        self._showALWithTag(kBindSuccessTag, resultText(kBindTexts, success, message), success);
    });
}

void ZVCRMDetailBaseController::_bindingVIPWithIndex(long index) {
    // Checks the record, the id's presence and its content in this order, since each test relies
    // on the one before. The refusal uses the same texts as an ordinary binding.
    if (!vipM_ || !vipM_->vipId || vipM_->vipId->empty()) return refuseOperation(kVipBindSuccessTag, kBindTexts);
    ZVAnalytics::doEvent(kPage_bindingStr_);
    auto request = ZVCRMDetailVIPBindingRequest::zv_request();
    request->zv_isPost = true;
    request->zv_url = ZVOpportunityAddress::appendingSuffix(request->zv_url, index == 1 ? "6" : "5");
    request->vipId = vipM_->vipId;
    if (const auto user = param()->user()) {
        // Unlike the other operations, this one sends both of the user's ids.
        request->userId = user->userId;
        request->crmId = user->userCrmId;
    }
    sendOperation(request, [](ZVCRMDetailBaseController& self, bool success, const std::string& message) {
        self._showALWithTag(kVipBindSuccessTag, resultText(kBindTexts, success, message), success);
    });
}

// Reached only after the transfer alert was confirmed; like the others, it refuses without an id
// before reporting or sending anything.
void ZVCRMDetailBaseController::_transOp() {
    if (!businessId_ || businessId_->empty()) return refuseOperation(kTransSuccessTag, kTransTexts);
    ZVAnalytics::doEvent(kPage_transStr_);
    auto request = ZVCRMDetailTransRequest::zv_request();
    request->zv_isPost = true;
    request->opportunityId = businessId_;
    if (const auto user = param()->user()) request->ownerId = user->userCrmId;
    sendOperation(request, [](ZVCRMDetailBaseController& self, bool success, const std::string& message) {
        self._showALWithTag(kTransSuccessTag, resultText(kTransTexts, success, message), success);
    });
}

void ZVCRMDetailBaseController::_showALWithTag(long tag, const std::string& msg, bool success) {
    auto alert = std::make_shared<kit::AlertView>(std::string(kAlertTitle), msg, alertDelegate(), std::nullopt,
                                                  std::vector<std::string>{kConfirm});
    // The tag is what makes confirming leave the screen, so a failure must stay without one.
    if (success) alert->setTag(tag);
    alert->show();
}

long ZVCRMDetailBaseController::numberOfSectionsInTableView(kit::TableView&) { return 1; }

// With no rows by default the table is blank; a subclass that shows content overrides this
// together with the cell and height methods.
long ZVCRMDetailBaseController::tableViewNumberOfRowsInSection(kit::TableView&, long) { return 0; }

std::shared_ptr<kit::TableViewCell> ZVCRMDetailBaseController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath&) {
    return ZVBaseTableViewCell::cellWithTableView(&tableView);
}

std::optional<double> ZVCRMDetailBaseController::tableViewHeightForRowAtIndexPath(kit::TableView&,
                                                                                  const kit::IndexPath&) {
    // Close to zero but still positive, so a row without its own height is practically invisible.
    return 0.001;
}
