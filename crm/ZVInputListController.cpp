/*
 * Collects form rows and posts them as one request. setupData() builds the row items and a
 * parallel list of request keys; the cells write the typed text into those shared items, so the
 * controller reads the items and not the cells. On commit the rows are checked, copied into
 * businessDict_, and then sent at once for a VIP entry or after a pool is picked in a sheet. Both
 * ways end in send(), where submitting_ admits one request at a time, and the success alert's
 * answer closes the form.
 */
#include "crm/ZVInputListController.h"

#include "crm/ZVAddVipBusiRequest.h"
#include "crm/ZVBusiInputRequest.h"
#include "crm/ZVInputMessageViewCell.h"
#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVUserModel.h"
#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/ZVFailureIndicator.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/layers/Layer.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <cmath>

ZVInputListController::ZVInputListController() = default;

// The order matters: setup() creates the table that setupData() reloads, and the form starts as
// type 1, enterprise.
void ZVInputListController::viewDidLoad() {
    ZVBaseViewController::viewDidLoad();
    setup();
    addObserver();
    setupData(1);
}

// Worked out afresh on appearing and on disappearing, so isVip_ must stay the same while the form
// is on screen, or the two reports would name different pages.
std::string ZVInputListController::pageName() const {
    return isVip_ ? "page_view_vipBusinessInput" : "page_view_businessInput";
}

void ZVInputListController::viewWillAppear(bool animated) {
    ZVBaseViewController::viewWillAppear(animated);
    pageWillAppear(pageName());
}

void ZVInputListController::viewWillDisappear(bool animated) {
    ZVBaseViewController::viewWillDisappear(animated);
    pageWillDisappear(pageName());
}

// With no signed-in user the answer is kRecruitment, as it is for any line other than
// kYellowPagesLine.
std::string ZVInputListController::productLineStr() {
    const auto user = param()->user();
    return user && user->productLine == kYellowPagesLine ? kYellowPages : kRecruitment;
}

// Uses shared_from_this(), so the form must already be owned by a shared_ptr when its view loads.
// The table leaves 64 points of the view's height free.
void ZVInputListController::setup() {
    const auto& root = view();
    root->setBackgroundColor(kit::Color::white());
    const auto bounds = root->bounds();
    tableView_ = std::make_shared<kit::TableView>(kit::Rect{0, 0, bounds.width(), bounds.height() - 64});
    tableView_->setRowHeight(kRowHeight);
    tableView_->setSeparatorInset({});
    tableView_->setBackgroundColor(kit::Color::white());
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setShowsHorizontalScrollIndicator(false);
    const auto self = std::static_pointer_cast<ZVInputListController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    tableView_->registerCellClass<ZVInputMessageViewCell>(ZVInputMessageViewCell::kReuseIdentifier);
    footerView_ = makeFooterView();
    tableView_->setTableFooterView(footerView_);
    root->addSubview(tableView_);
    // Kept before any keyboard lift, because each lift is measured from this resting centre.
    oldY_ = root->center().y;

    // A tap outside the fields ends editing; the tap still reaches the rows and buttons.
    const std::weak_ptr<ZVInputListController> weakSelf = self;
    // The recognizer belongs to the form's own view, so a strong capture would keep the form alive
    // in a cycle. A tap that lands on a text field returns early, leaving the field to take over
    // editing without the keyboard being dismissed first.
    auto tap = std::make_shared<kit::TapGestureRecognizer>([weakSelf](kit::GestureRecognizer& recognizer) {
        const auto screen = weakSelf.lock();
        if (!screen) return;
        auto& form = *screen->view();
        if (dynamic_cast<kit::TextField*>(form.hitTest(recognizer.locationInView(&form), nullptr))) return;
        form.endEditing(true);
    });
    tap->setCancelsTouchesInView(false);
    root->addGestureRecognizer(std::move(tap));
}

// The button starts at 40 and is 40 high, so it ends exactly at the footer's height of 80; change
// kFooterHeight together with these numbers.
std::shared_ptr<kit::View> ZVInputListController::makeFooterView() {
    const double width = view()->bounds().width();
    const double m = ZVInputMessageViewCell::kMargin;
    auto footer = std::make_shared<kit::View>(kit::Rect{0, 0, width, kFooterHeight});
    auto line = std::make_shared<kit::View>(kit::Rect{0, 0, width, 1});
    line->setBackgroundColor(kit::Color::lightGray());
    footer->addSubview(line);
    commitButton_ = std::make_shared<kit::Button>(kit::ButtonType::Custom, kit::Rect{m, 40, width - 2 * m, 40});
    commitButton_->setBackgroundColor(ZV::colorWithHexString(kSubmitColor));
    commitButton_->layer().setCornerRadius(3);
    commitButton_->setTitle(std::string(kSubmitTitle), kit::ControlState::Normal);
    commitButton_->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    const std::weak_ptr<ZVInputListController> weakSelf =
        std::static_pointer_cast<ZVInputListController>(shared_from_this());
    commitButton_->addTarget(
        [weakSelf](kit::Control&) {
            if (const auto self = weakSelf.lock()) self->commitBtnClick();
        },
        kit::ControlEvents::TouchUpInside);
    footer->addSubview(commitButton_);
    return footer;
}

// Without a runtime there is no notification centre, so the form works but does not move for the
// keyboard. The handlers hold the form weakly, so observing does not prolong its life.
void ZVInputListController::addObserver() {
    if (!kit::Runtime::exists()) return;
    auto& center = kit::Runtime::current().notificationCenter();
    const std::weak_ptr<ZVInputListController> weakSelf =
        std::static_pointer_cast<ZVInputListController>(shared_from_this());
    keyboardShowObserver_ = center.addObserver(std::string(kit::Keyboard::kWillShowNotification),
                                               [weakSelf](const kit::Notification& notification) {
                                                   if (const auto self = weakSelf.lock())
                                                       self->input_keyboardWasShown(notification.userInfo);
                                               });
    keyboardHideObserver_ = center.addObserver(std::string(kit::Keyboard::kWillHideNotification),
                                               [weakSelf](const kit::Notification&) {
                                                   if (const auto self = weakSelf.lock())
                                                       self->input_keyboardWillBeHidden();
                                               });
}

// Builds new items each time, so text typed earlier is dropped, and businessDict_ is emptied with
// it. It also runs from a cell's type switch, while that cell's callback is still on the stack.
void ZVInputListController::setupData(unsigned type) {
    businessDict_ = kit::Json::object();
    const auto user = param()->user();
    struct Row {
        const char* title;
        std::string placeHolder;
        unsigned cellType;
        const char* key;
    };
    // The order is relied on elsewhere: the type switch must stay at row 0, where the cell
    // callback is attached, and the company name at index 3, where it is erased for type 0. A
    // personal entry thus has six rows and sends no "custName" at all.
    std::vector<Row> rows{
        {"企业类型", "企业,个人", ZVInputMessageItem::kTypeSwitch, "custTypeId"},
        {"城市", user ? user->ownCityName : std::string(), ZVInputMessageItem::kReadOnly, "cityName"},
        {"产品线", productLineStr(), ZVInputMessageItem::kReadOnly, "productLineName"},
        {"*公司名称", "请填写完整的公司名称", ZVInputMessageItem::kTextField, "custName"},
        {"*联系人", "请填写有效的联系人", ZVInputMessageItem::kTextField, "contactFullName"},
        {"*客户电话", "请填写有效联系方式", ZVInputMessageItem::kTextField, "telephone"},
        {"公司地址", "选填，请填写地址", ZVInputMessageItem::kTextField, "custAddress"},
    };
    if (type == 0) rows.erase(rows.begin() + 3);
    dataArray_.clear();
    keys_.clear();
    // Items and keys are appended in the same pass, so dataArray_[i] always belongs to keys_[i];
    // getBusinessContent() pairs them by index.
    for (const auto& row : rows) {
        auto item = std::make_shared<ZVInputMessageItem>();
        item->itemTitle = row.title;
        item->placeHolder = row.placeHolder;
        item->cellType = row.cellType;
        item->enterprisetype = type;
        item->keyboardType = item->itemTitle == "*客户电话" ? 5 : 0;
        // A read-only row holds its value from the start, whether or not its cell was shown.
        if (row.cellType == ZVInputMessageItem::kTypeSwitch) item->itemText = std::to_string(type);
        // With no signed-in user the city is empty here and is submitted as empty text; a
        // read-only row has no "*", so checkItemText() does not stop on it.
        if (row.cellType == ZVInputMessageItem::kReadOnly) item->itemText = item->placeHolder;
        dataArray_.push_back(std::move(item));
        keys_.emplace_back(row.key);
    }
    if (tableView_) tableView_->reloadData();
}

long ZVInputListController::tableViewNumberOfRowsInSection(kit::TableView&, long) {
    return static_cast<long>(dataArray_.size());
}

// A row outside dataArray_ gets a cell without an item instead of an out-of-range read.
std::shared_ptr<kit::TableViewCell> ZVInputListController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ZVInputMessageViewCell>(
        tableView.dequeueReusableCell(ZVInputMessageViewCell::kReuseIdentifier, indexPath));
    if (!cell) cell = std::make_shared<ZVInputMessageViewCell>();
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataArray_.size()) return cell;
    cell->setInputMesItem(dataArray_[static_cast<std::size_t>(indexPath.row)]);
    // Only the switch row may rebuild the form. Cells are reused, so the callback is cleared on
    // the other rows; otherwise a cell that once served row 0 would keep it. The weak capture
    // avoids a cycle from form to table to cell and back.
    if (indexPath.row == 0) {
        const std::weak_ptr<ZVInputListController> weakSelf =
            std::static_pointer_cast<ZVInputListController>(shared_from_this());
        cell->setTypeChanged([weakSelf](unsigned type) {
            if (const auto self = weakSelf.lock()) self->setupData(type);
        });
    } else {
        cell->setTypeChanged(nullptr);
    }
    return cell;
}

std::optional<double> ZVInputListController::tableViewHeightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {
    return kRowHeight;
}

// Ends editing before anything is read, and fills businessDict_ only after the check has passed,
// since both submit paths take their parameters from it. For an opportunity nothing is sent yet:
// the request waits for the choice in the pool sheet.
void ZVInputListController::commitBtnClick() {
    view()->endEditing(true);
    if (submitting_) return;
    if (!checkItemText()) return;
    getBusinessContent();
    ZVAnalytics::doEvent(std::string(isVip_ ? "btn_click_vipbusiness_input_commit" : "btn_click_businessInput_commit"));
    isVip_ ? commitVipBusi() : bindingAction();
}

// Stops at the first empty required row, so one alert shows at a time. The "*" is a single byte,
// so substr(1) removes just the mark: "*联系人" gives "联系人不能为空".
bool ZVInputListController::checkItemText() {
    for (const auto& item : dataArray_) {
        if (item->cellType == ZVInputMessageItem::kTypeSwitch) continue;
        if (!item->itemText.empty() || item->itemTitle.find('*') == std::string::npos) continue;
        const std::string message = item->itemTitle.substr(1) + "不能为空";
        auto alert = std::make_shared<kit::AlertView>(std::string("温馨提示"), message,
                                                      std::static_pointer_cast<kit::AlertViewDelegate>(
                                                          std::static_pointer_cast<ZVInputListController>(
                                                              shared_from_this())),
                                                      std::string("确定"));
        alert->setTag(kMissingTextAlertTag);
        alert->show();
        return false;
    }
    return true;
}

// Starts from an empty object, so no key from an earlier type survives. The values are all text:
// the switch row gives "1" or "0" for "custTypeId", and an address left blank is sent as "".
void ZVInputListController::getBusinessContent() {
    businessDict_ = kit::Json::object();
    for (std::size_t index = 0; index < dataArray_.size() && index < keys_.size(); ++index) {
        businessDict_[keys_[index]] = dataArray_[index]->itemText;
    }
}

void ZVInputListController::bindingAction() {
    auto sheet = std::make_shared<kit::ActionSheet>(
        std::string("请选择录入库"),
        std::static_pointer_cast<kit::ActionSheetDelegate>(
            std::static_pointer_cast<ZVInputListController>(shared_from_this())),
        std::string("取消"));
    // Added after the cancel button, so that they count from 1.
    sheet->addButtonWithTitle("临时库");
    sheet->addButtonWithTitle("私有库");
    sheet->setTag(kPoolSheetTag);
    sheet->showInView(*view());
}

// Index 1 is the temporary pool and sends "5"; index 2 is the private pool and sends "6". Any
// other index, such as cancel, sends nothing, and the form stays as it was.
void ZVInputListController::actionSheetClickedButtonAtIndex(kit::ActionSheet& actionSheet, long buttonIndex) {
    if (actionSheet.tag() != kPoolSheetTag) return;
    if (buttonIndex == 1) commitOpportunityWithlibType("5");
    if (buttonIndex == 2) commitOpportunityWithlibType("6");
}

// The owner here is the user's userCrmId, whereas the VIP request carries userId; the two are not
// interchangeable. With no signed-in user these fields are left at the request's defaults.
void ZVInputListController::commitOpportunityWithlibType(const std::string& libType) {
    const auto user = param()->user();
    auto request = ZVBusiInputRequest::zv_request();
    request->zv_isPost = true;
    request->libTypeValue = libType;
    if (user) {
        request->ownerId = user->userCrmId;
        request->cityId = std::to_string(user->ownCityId);
        request->cityName = user->ownCityName;
        request->productLineId = std::to_string(user->productLine);
    }
    request->zv_extraParams = businessDict_;
    send(request);
}

void ZVInputListController::commitVipBusi() {
    const auto user = param()->user();
    auto request = ZVAddVipBusiRequest::zv_request();
    request->zv_isPost = true;
    // "%.0f" rounds to the nearest whole number, so the floor is what cuts off the fraction:
    // 1700000000.1239 s becomes 1700000000123.9 ms and then "1700000000123", not "…124".
    const double milliseconds = std::floor(kit::Runtime::current().clock().secondsSince1970() * 1000);
    request->vipId = kit::format("%.0f", milliseconds);
    if (user) {
        request->userId = user->userId;
        request->cityId = std::to_string(user->ownCityId);
        request->cityName = user->ownCityName;
        request->productLineId = std::to_string(user->productLine);
    }
    request->zv_extraParams = businessDict_;
    send(request);
}

// Checks submitting_ again because the pool sheet lets time pass between the commit tap and this
// call. The flag is cleared only in the completion, so a request must report every outcome or the
// form will refuse further submissions.
void ZVInputListController::send(const std::shared_ptr<ZVBaseRequest>& request) {
    if (submitting_) return;
    submitting_ = true;
    loadingIndicator().showAddenToView(*view(), true);
    // Held strongly on purpose of the reply: the form lives until the request answers, even if the
    // user has left it, so the completion can use its view and indicator.
    const auto self = std::static_pointer_cast<ZVInputListController>(shared_from_this());
    request->zv_sendRequestWithCompletion(
        [self](const std::optional<kit::Json>&, bool success, const std::optional<std::string>& message) {
            self->submitting_ = false;
            self->loadingIndicator().hide();
            if (success) {
                self->showSuccessAlert();
                return;
            }
            // A missing message and an empty one are treated alike: both show kInputFailed.
            const std::string text = message.value_or("");
            ZVFailureIndicator::showAddedToView(*self->view(), ZVFailure(text.empty() ? kInputFailed : text));
        });
}

// Sets no tag, which is how alertViewClickedButtonAtIndex() tells this alert from the one for a
// missing text.
void ZVInputListController::showSuccessAlert() {
    auto alert =
        std::make_shared<kit::AlertView>(std::nullopt, std::string("录入成功"),
                                         std::static_pointer_cast<kit::AlertViewDelegate>(
                                             std::static_pointer_cast<ZVInputListController>(shared_from_this())),
                                         std::string("确定"));
    alert->show();
}

void ZVInputListController::alertViewClickedButtonAtIndex(kit::AlertView& alertView, long) {
    if (alertView.tag() == kMissingTextAlertTag) return;
    // Only this form leaves: answered after the user left it, the alert pops nothing.
    if (const auto navigation = navigationController(); navigation && navigation->topViewController().get() == this) {
        navigation->popViewControllerAnimated(true);
    }
    // Runs even when the form was no longer on top and nothing was popped, since the entry was
    // stored all the same. Calling a copy lets the callback replace or clear reloadData_ without
    // destroying the function being run.
    if (reloadData_) {
        const auto reload = reloadData_;
        reload();
    }
}

// Does nothing unless the notification carries a frame, the view is in a window and a text field
// is being edited.
void ZVInputListController::input_keyboardWasShown(const kit::Json& userInfo) {
    const auto keyboard = kit::Keyboard::frameEnd(userInfo);
    const auto& root = view();
    kit::Window* window = root->window();
    if (!keyboard || !window) return;
    auto* field = dynamic_cast<kit::TextField*>(window->firstResponder());
    if (!field) return;
    // The keyboard's top on the screen against the field's bottom in the form's view.
    const double keyboardTop = keyboard->minY();
    // Measured in the form's own view, so the value does not change when that view has already
    // been lifted.
    const double fieldBottom = field->convertRectToView(field->bounds(), root.get()).maxY();
    // Lifts when the field's bottom is less than 90 points above the keyboard's top. With the top
    // at 400, a bottom at 350 gives 400 < 440 and a lift of 350 - 400 + 100 = 50; a bottom at 300
    // gives 400 < 390, so nothing moves. Starting from oldY_ keeps repeated notifications from
    // adding up.
    if (keyboardTop < fieldBottom + 90) {
        root->setCenter({root->center().x, oldY_ - (fieldBottom - keyboardTop) - 100});
    }
}

// Sets the top to a fixed 64 whatever the lift was, keeping x and the size; it does not use oldY_.
void ZVInputListController::input_keyboardWillBeHidden() {
    const auto& root = view();
    auto frame = root->frame();
    frame.origin.y = 64;
    root->setFrame(frame);
}
