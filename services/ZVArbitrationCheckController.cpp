/*
 * Builds the qualification pages and then serves their delegate calls: a page asks for a photo, a
 * lookup, an upload or a certification, and the answer goes back through one of that page's own
 * methods. Photo requests meet in choosePhoto, which stores a slot that the action sheet and the
 * picker rely on later. Network callbacks that touch the screen or a page hold it weakly, so a
 * late reply finds a live object or does nothing. Two values settled in viewDidLoad steer the
 * rest: shouldChange_ decides the bar and the way out, and creditView_ stays null when the user's
 * switches hide that page.
 */
#include "services/ZVArbitrationCheckController.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/network/RequestMaker.h"
#include "foundation/state/ZVUserModel.h"
#include "foundation/ui/ZVFailureIndicator.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/credit/CreditAuthClient.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "services/ZVArbitrationView.h"
#include "services/ZVCreditView.h"
#include "services/ZVIdentityCardView.h"
#include "services/ZVOtherCheckView.h"
#include "services/ZVSegmentScrollView.h"
#include "services/ZVServicesShell.h"

namespace {

// Slots 1 and 2 have no constant because the ID-card page passes them itself as its index. The
// numbers must match the switch in imagePickerControllerDidFinishPickingMediaWithInfo.
constexpr std::int64_t kCheckLicenceSlot = 0;
constexpr std::int64_t kCheckOtherSlot = 3;

// A reply value as the licence page shows it: a text as it is, a number in decimal, else "".
std::string checkReplyText(const kit::Json& reply, const char* key) {
    const kit::Json* value = kit::jsonMember(reply, key);
    if (!value) return {};
    if (value->is_string()) return value->get<std::string>();
    // Integers are taken before the general number test, which they would pass too: "%g" keeps six
    // significant digits and would turn 1234567 into 1.23457e+06.
    if (value->is_number_integer()) return std::to_string(value->get<long long>());
    if (value->is_number()) return kit::format("%g", value->get<double>());
    // Booleans, nulls, arrays and objects end here as empty text, which the credit flow then
    // treats like a missing key.
    return {};
}

// Reads a loosely typed flag: a missing value is false, a number is true unless it is zero (0.5 is
// true), and a text is left to kit::boolValue. Both the interface switches and the bound-mobile
// answer go through here.
bool checkReadsTrue(const kit::Json* value) {
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0;
    if (value->is_string()) return kit::boolValue(value->get<std::string>());
    return false;
}

}  // namespace

// The screen must already be owned by a shared_ptr, so this cannot be used from a constructor.
std::shared_ptr<ZVArbitrationCheckController> ZVArbitrationCheckController::self() {
    return std::static_pointer_cast<ZVArbitrationCheckController>(shared_from_this());
}

bool ZVArbitrationCheckController::showsFacePage(const ZVUserModel* user) {
    if (!user || !user->interfaceCtrl.is_object()) return false;
    const char* key = user->productLine == 100001 ? (user->isAgency != 0 ? "hy_qd" : "hy_zx")
                                                  : (user->isAgency != 0 ? "zp_qd" : "zp_zx");
    return checkReadsTrue(kit::jsonMember(user->interfaceCtrl, key));
}

// The order is a contract with ZVArbitrationView::updateData, which writes text i into field i +
// 1: the registration number goes to field 1 and the two dates to fields 3 and 4. The fifth text
// falls on the city field, for which no key of the reply is read.
std::vector<std::string> ZVArbitrationCheckController::companyFields(const kit::Json& reply) {
    return {checkReplyText(reply, "regNumber"), checkReplyText(reply, "legalPersonName"),
            checkReplyText(reply, "fromTimeDate"), checkReplyText(reply, "toTimeDate"), std::string()};
}

void ZVArbitrationCheckController::viewDidLoad() {
    ZVBaseViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::white());
    // Settled before the layout, since the bar, the pager's top edge and the way of leaving all
    // depend on it. When it is false the screen draws its own bar and hides the navigation
    // controller's.
    shouldChange_ = ZVServicesShell::layoutShouldChange();
    if (!shouldChange_) {
        createNavigationView();
        if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    }
    const auto user = param()->user();
    const bool face = showsFacePage(user.get());
    const kit::Rect frame = view()->frame();
    const auto me = self();

    arbitrationView_ = ZVArbitrationView::make(frame);
    arbitrationView_->setDelegate(std::static_pointer_cast<ZVArbitrationDelegate>(me));
    identityView_ = ZVIdentityCardView::make(frame);
    identityView_->setDelegate(std::static_pointer_cast<ZVIdentityViewDelegate>(me));
    std::vector<std::shared_ptr<kit::View>> pages{arbitrationView_, identityView_};
    std::vector<std::string> titles{"执照认证", "身份验证"};
    // Pages and titles grow in step, so a title keeps the index of its page: the other-documents
    // page is at index 3 with the credit page and at index 2 without it.
    if (face) {
        creditView_ = ZVCreditView::make({0, 0, frame.size.width, frame.size.height - 108});
        creditView_->setDelegate(std::static_pointer_cast<ZVCreditViewDelegate>(me));
        pages.push_back(creditView_);
        titles.emplace_back("人脸验证");
    }
    otherView_ = ZVOtherCheckView::make(frame);
    otherView_->setDelegate(std::static_pointer_cast<ZVOtherCheckViewDelegate>(me));
    pages.push_back(otherView_);
    titles.emplace_back("其他证件");

    const kit::Rect bounds = view()->bounds();
    // Under the screen's own bar the pager starts at kBarHeight instead of 0; its height is the
    // same in both cases.
    segmentView_ = ZVSegmentScrollView::make(
        {0, shouldChange_ ? 0.0 : ZVBaseViewController::kBarHeight, bounds.size.width, bounds.size.height - 64},
        std::move(titles), pages);
    view()->addSubview(segmentView_);
    // The pages rest where the pager put them; their keyboard lift is measured from there.
    for (const auto& page : {std::static_pointer_cast<ZVCheckFormView>(arbitrationView_),
                             std::static_pointer_cast<ZVCheckFormView>(identityView_),
                             std::static_pointer_cast<ZVCheckFormView>(otherView_)}) {
        // The stored value is the page's vertical centre, not its top: a page at y 0 with height
        // 600 stores 300. The credit page is left out of this loop.
        page->setOriginalY(page->frame().origin.y + page->frame().size.height / 2);
    }
}

void ZVArbitrationCheckController::viewWillAppear(bool animated) {
    ZVBaseViewController::viewWillAppear(animated);
    ZVServicesShell::reportCurrentPage(std::string(kPageName));
    // Paired with endPage in viewWillDisappear; both must pass the same name.
    ZVAnalytics::beginPage(kPageName);
}

void ZVArbitrationCheckController::viewWillDisappear(bool animated) {
    ZVBaseViewController::viewWillDisappear(animated);
    ZVAnalytics::endPage(kPageName);
}

// Only asks the question. The screen is left in alertViewClickedButtonAtIndex, once a button other
// than cancel is tapped.
void ZVArbitrationCheckController::returnBack(kit::Button*) {
    auto alert = std::make_shared<kit::AlertView>(std::string(kLeaveTitle), std::nullopt,
                                                  std::static_pointer_cast<kit::AlertViewDelegate>(self()),
                                                  std::string("取消"), std::vector<std::string>{"确定"});
    alert->show();
}

void ZVArbitrationCheckController::alertViewClickedButtonAtIndex(kit::AlertView& alertView, long buttonIndex) {
    if (buttonIndex == alertView.cancelButtonIndex()) return;
    // A pushed screen is popped and a presented one dismissed, so the exit mirrors the way the
    // screen came in.
    if (shouldChange_) {
        if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    } else {
        dismissViewControllerAnimated(true);
    }
}

// Photos.

void ZVArbitrationCheckController::takePhoto(ZVArbitrationView&) { choosePhoto(kCheckLicenceSlot); }

// The page's index is used as the slot unchanged, so it has to be 1 or 2: 0 would send the photo
// to the licence page and 3 to the other-documents page.
void ZVArbitrationCheckController::identityViewtakePhoto(ZVIdentityCardView&, long index) { choosePhoto(index); }

void ZVArbitrationCheckController::otherCheckViewTakePhoto(ZVOtherCheckView&) { choosePhoto(kCheckOtherSlot); }

// Common entry for the pages' photo requests. The sheet and the picker call back without saying
// which page asked, so the slot is stored before the sheet is shown and must stay unchanged until
// the picker answers.
void ZVArbitrationCheckController::choosePhoto(std::int64_t slot) {
    view()->endEditing(true);
    selectTakePhotIndex_ = slot;
    auto sheet = std::make_shared<kit::ActionSheet>(std::nullopt, std::static_pointer_cast<kit::ActionSheetDelegate>(self()),
                                                    std::string("取消"), std::vector<std::string>{"从相册选择", "拍照"});
    sheet->showInView(*view());
}

void ZVArbitrationCheckController::actionSheetClickedButtonAtIndex(kit::ActionSheet& actionSheet, long buttonIndex) {
    // Indexes follow the order of the titles given in choosePhoto: 0 is the album, 1 the camera.
    // Other indexes are ignored.
    if (buttonIndex == actionSheet.cancelButtonIndex() || (buttonIndex != 0 && buttonIndex != 1)) return;
    // Clears the reported page while the picker is in front; viewWillAppear reports the name
    // again.
    ZVServicesShell::reportCurrentPage(std::nullopt);
    const bool camera = buttonIndex == 1;
    // Checked before a picker exists, so a device without a camera gets a log line and no empty
    // picker.
    if (camera && !kit::ImagePickerController::isSourceTypeAvailable(kit::ImagePickerControllerSourceType::Camera)) {
        kit::Log::line(kNoCameraLine);
        return;
    }
    auto picker = std::make_shared<kit::ImagePickerController>();
    picker->setSourceType(camera ? kit::ImagePickerControllerSourceType::Camera
                                 : kit::ImagePickerControllerSourceType::PhotoLibrary);
    picker->setAllowsEditing(false);
    picker->setDelegate(std::static_pointer_cast<kit::ImagePickerControllerDelegate>(self()));
    presentViewController(picker, true);
}

void ZVArbitrationCheckController::imagePickerControllerDidFinishPickingMediaWithInfo(
    kit::ImagePickerController& picker, const kit::ImagePickerMediaInfo& info) {
    // A result without an original image changes no page, but the picker below is still closed.
    if (const auto& image = info.originalImage) {
        // Routes the photo by the slot stored in choosePhoto. The two ID-card slots share a page,
        // which needs the number to tell its pictures apart.
        switch (selectTakePhotIndex_) {
            case 0: arbitrationView_->reSetImage(image); break;
            case 1:
            case 2: identityView_->reSetImage(image, static_cast<long>(selectTakePhotIndex_)); break;
            case 3: otherView_->reSetImage(image); break;
            default: break;
        }
    }
    picker.dismissViewControllerAnimated(true);
}

void ZVArbitrationCheckController::imagePickerControllerDidCancel(kit::ImagePickerController& picker) {
    picker.dismissViewControllerAnimated(true);
}

// Uploads.

kit::Json ZVArbitrationCheckController::userFields() const {
    // The cast lets this const method call param(). Without a user the three user texts are sent
    // empty rather than left out, so the set of keys stays the same.
    const auto user = const_cast<ZVArbitrationCheckController*>(this)->param()->user();
    return kit::Json{{"oa", user ? user->username : std::string()},
                     {"realName", user ? user->realname : std::string()},
                     {"xiaoShouUserId", user ? user->userId.value_or("") : std::string()},
                     {"os", "ios"}};
}

// Common end of the three uploads. A null failure means success; the pointer refers to the
// callback's argument and is used only during this call, so it must not be stored.
template <typename Page>
void ZVArbitrationCheckController::finishUpload(const std::weak_ptr<Page>& weakPage, const ZVFailure* failure) {
    const auto page = weakPage.lock();
    // When the page is gone there is nothing to show and no button to bring back.
    if (!page) return;
    const std::string* message = failure ? failure->message() : nullptr;
    // Three cases: success shows kUploadedText, a failure with a message shows that message, and a
    // failure without one falls back to kUploadFailedText. The indicator takes a ZVFailure, so the
    // success text is wrapped in one as well.
    const std::string text = !failure ? std::string(kUploadedText) : message ? *message : std::string(kUploadFailedText);
    ZVFailureIndicator::showAddedToView(*page, ZVFailure(text));
    // Runs after success and failure alike, so the page is also told when an upload failed and can
    // be tried again.
    page->uploadFinish();
}

void ZVArbitrationCheckController::arbitrationViewUploadMessage(ZVArbitrationView& view,
                                                                const std::vector<std::string>& messages,
                                                                const kit::ImagePtr& image) {
    ZVAnalytics::doEvent(std::string("btn_click_arbitration_arbitration_upload"));
    // A list shorter than expected gives empty texts instead of a read past its end: with five
    // messages, entry(5) and entry(6) are empty.
    const auto entry = [&messages](std::size_t i) { return i < messages.size() ? messages[i] : std::string(); };
    kit::Json fields = userFields();
    // Positions follow the licence page's fields: 0 company, 1 registration number, 2 legal
    // person, 3 and 4 the term, 5 the city, 6 the account. Position 5 holds the city's id, not its
    // name. The merge lets these keys win over equal ones from userFields().
    fields.update(kit::Json{{"papersType", "501"},
                            {"number", entry(1)},
                            {"corpname", entry(0)},
                            {"legalperson", entry(2)},
                            {"entlicense_effectivebgtime", entry(3)},
                            {"entlicense_effectiveendtime", entry(4)},
                            {"userName", entry(6)},
                            {"localId", entry(5)},
                            {"isForever", "0"},
                            {"picURL", ""}});
    const std::weak_ptr<ZVArbitrationView> page = std::static_pointer_cast<ZVArbitrationView>(view.shared_from_this());
    const std::weak_ptr<ZVArbitrationCheckController> weak = self();
    // Both callbacks need the screen and the page. The screen runs finishUpload, which then checks
    // the page for itself, so closing either one during the upload ends quietly.
    RequestMaker::uploadBusinessMessage(
        fields, image,
        [weak, page](const kit::Json&) {
            if (const auto screen = weak.lock()) screen->finishUpload(page, nullptr);
        },
        [weak, page](const ZVFailure& failure) {
            if (const auto screen = weak.lock()) screen->finishUpload(page, &failure);
        });
}

void ZVArbitrationCheckController::otherCheckViewUploadMessage(ZVOtherCheckView& view,
                                                               const std::vector<std::string>& messages,
                                                               const kit::ImagePtr& image) {
    ZVAnalytics::doEvent(std::string("btn_click_arbitration_otherCard_upload"));
    const auto entry = [&messages](std::size_t i) { return i < messages.size() ? messages[i] : std::string(); };
    kit::Json fields = userFields();
    // This page sends two texts: the expiry date at 0 and the account at 1. The licence keys are
    // still present in the request, without a value from the page.
    fields.update(kit::Json{{"papersType", "624"},
                            {"number", ""},
                            {"corpname", ""},
                            {"legalperson", ""},
                            {"entlicense_effectiveendtime", entry(0)},
                            {"userName", entry(1)},
                            {"localId", ""},
                            {"isForever", "0"},
                            {"picURL", ""}});
    const std::weak_ptr<ZVOtherCheckView> page = std::static_pointer_cast<ZVOtherCheckView>(view.shared_from_this());
    const std::weak_ptr<ZVArbitrationCheckController> weak = self();
    RequestMaker::uploadOtherMessage(
        fields, image,
        [weak, page](const kit::Json&) {
            if (const auto screen = weak.lock()) screen->finishUpload(page, nullptr);
        },
        [weak, page](const ZVFailure& failure) {
            if (const auto screen = weak.lock()) screen->finishUpload(page, &failure);
        });
}

void ZVArbitrationCheckController::identityCardViewUploadMessage(ZVIdentityCardView& view,
                                                                 const std::vector<std::string>& messages,
                                                                 const std::vector<kit::ImagePtr>& images) {
    ZVAnalytics::doEvent(std::string("btn_click_arbitration_idCard_upload"));
    const auto entry = [&messages](std::size_t i) { return i < messages.size() ? messages[i] : std::string(); };
    kit::Json fields = userFields();
    // The order differs from the request's: the name is at 0, the card number at 1 and the account
    // at 2. The pictures travel as a list, not as a single image.
    fields.update(kit::Json{
        {"papersType", "110"}, {"number", entry(1)}, {"name", entry(0)}, {"userName", entry(2)}, {"picURL", ""}});
    const std::weak_ptr<ZVIdentityCardView> page = std::static_pointer_cast<ZVIdentityCardView>(view.shared_from_this());
    const std::weak_ptr<ZVArbitrationCheckController> weak = self();
    RequestMaker::uploadIdentityMessage(
        fields, images,
        [weak, page](const kit::Json&) {
            if (const auto screen = weak.lock()) screen->finishUpload(page, nullptr);
        },
        [weak, page](const ZVFailure& failure) {
            if (const auto screen = weak.lock()) screen->finishUpload(page, &failure);
        });
}

// The company lookup.

void ZVArbitrationCheckController::getContentInput(ZVArbitrationView& view, const std::string& companyName) {
    const std::weak_ptr<ZVArbitrationView> page = std::static_pointer_cast<ZVArbitrationView>(view.shared_from_this());
    // The callbacks hold only the page, not the screen, because the answer concerns the page
    // alone. Each path that finds the page alive calls updateData once, which is what enables the
    // lookup button again.
    RequestMaker::getCompanyInfoByName(
        kit::Json{{"name", companyName}, {"os", "ios"}},
        [page](const kit::Json& reply) {
            const auto licence = page.lock();
            if (!licence) return;
            if (!reply.is_object()) {
                // Nothing to fill; the lookup button comes back.
                licence->updateData(std::nullopt);
                return;
            }
            licence->updateData(companyFields(reply));
        },
        [page](const ZVFailure& failure) {
            const auto licence = page.lock();
            if (!licence) return;
            const std::string* message = failure.message();
            ZVFailureIndicator::showAddedToView(*licence, ZVFailure(message ? *message : std::string(kLookupFailedText)));
            // No data means the fields keep what was typed; only the button is restored, so the
            // user can go on by hand.
            licence->updateData(std::nullopt);
        });
}

// The credit flow.

void ZVArbitrationCheckController::getIdMessage(ZVCreditView& view, const std::string& countName) {
    ZVAnalytics::doEvent(std::string("btn_click_arbitration_Credit_next"));
    const auto user = param()->user();
    const std::weak_ptr<ZVCreditView> page = std::static_pointer_cast<ZVCreditView>(view.shared_from_this());
    // Success and failure both end in getIdMessageFinish, with the reply or with the failure as
    // its argument. Without a user the two numbers are sent as 0 and the id as empty text.
    RequestMaker::getIdMessageWithParams(
        kit::Json{{"userName", countName},
                  {"xiaoShouUserId", user ? user->userId.value_or("") : std::string()},
                  {"isAgency", user ? user->isAgency : 0},
                  {"productLine", user ? user->productLine : 0}},
        [page](const kit::Json& reply) {
            if (const auto credit = page.lock()) credit->getIdMessageFinish(reply);
        },
        [page](const ZVFailure& failure) {
            if (const auto credit = page.lock()) credit->getIdMessageFinish(failure);
        });
}

void ZVArbitrationCheckController::uploadMessage(ZVCreditView&, const std::string& countName,
                                                 const std::string& nameMess, const std::string& idMess) {
    const std::weak_ptr<ZVArbitrationCheckController> weak = self();
    // First step of the certification: the server checks the account against the name and card
    // number, and its reply carries what the credit client needs for the second step.
    RequestMaker::checkUserBindWithParams(
        kit::Json{{"userName", countName}, {"name", nameMess}, {"identityCard", idMess}},
        [weak, countName](const kit::Json& reply) {
            const auto screen = weak.lock();
            if (!screen) return;
            // A reply that is plain text is a message for the user, not data: it is shown as it
            // came and the flow stops.
            if (reply.is_string()) {
                ZVFailureIndicator::showAddedToView(*screen->view(), ZVFailure(reply.get<std::string>()));
                return;
            }
            if (!reply.is_object()) return;
            const std::string appId = checkReplyText(reply, "app_id");
            const std::string sign = checkReplyText(reply, "sign");
            const std::string params = checkReplyText(reply, "params");
            // All three values are required. checkReplyText gives empty text for a missing key and
            // for an array or object, so a value of the wrong shape stops the flow here too.
            if (appId.empty() || sign.empty() || params.empty()) {
                ZVFailureIndicator::showAddedToView(*screen->view(), ZVFailure(std::string(kNetworkFailedText)));
                return;
            }
            // The bar is shown before the client takes over and hidden again at the start of
            // certificationFinished; the two calls belong together.
            screen->setBarShownForCredit(true);
            // The account name is copied into the callback because certificationFinished needs it
            // for its follow-up requests, long after this method has returned.
            kit::CreditAuthClient::shared().certify(appId, sign, params, screen, kit::Json(),
                                                    [weak, countName](const kit::Json& result) {
                                                        if (const auto again = weak.lock())
                                                            again->certificationFinished(result, countName);
                                                    });
        },
        [weak](const ZVFailure& failure) {
            const auto screen = weak.lock();
            if (!screen) return;
            const std::string* message = failure.message();
            ZVFailureIndicator::showAddedToView(*screen->view(),
                                                ZVFailure(message ? *message : std::string(kNetworkFailedText)));
        });
}

// Does nothing for a pushed screen, whose navigation bar viewDidLoad never hid. For a presented
// one it switches the hidden bar on and off around the certification.
void ZVArbitrationCheckController::setBarShownForCredit(bool shown) {
    if (shouldChange_) return;
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(!shown, false);
}

void ZVArbitrationCheckController::certificationFinished(const kit::Json& result, const std::string& countName) {
    const kit::Json* status = result.is_object() ? kit::jsonMember(result, kit::CreditAuthClient::kResultKey) : nullptr;
    // A result that is no object, or whose status is missing or not a text, gives an empty status.
    const std::string statusText = status && status->is_string() ? status->get<std::string>() : std::string();
    // Only the status goes to the console.
    kit::Log::line("cerResult:" + statusText);
    // Done before the status is looked at, so the bar goes away after success, cancelling and
    // other results alike.
    setBarShownForCredit(false);
    if (statusText == kit::CreditAuthClient::kFinished) {
        if (creditView_) creditView_->creditFinish();
        // Sent without waiting: both callbacks are empty, so its outcome neither reaches the user
        // nor holds up the mobile check below.
        RequestMaker::supplybodyauthdataWithParams(
            kit::Json{{"userName", countName}}, [](const kit::Json&) {}, [](const ZVFailure&) {});
        const std::weak_ptr<ZVArbitrationCheckController> weak = self();
        RequestMaker::checkUserMobileWithParams(
            kit::Json{{"userName", countName}},
            [weak](const kit::Json& reply) {
                const auto screen = weak.lock();
                if (!screen || !reply.is_object()) return;
                // A missing key reads as false, so the reminder to bind a mobile number also
                // appears when the reply says nothing about it.
                if (!checkReadsTrue(kit::jsonMember(reply, "isVerifiedMobile"))) {
                    ZVAnalytics::doEvent(std::string("btn_click_arbitration_Credit_tobindmobile"));
                    ZVFailureIndicator::showAddedToView(*screen->view(), ZVFailure(std::string(kBindMobileText)));
                }
            },
            [weak](const ZVFailure& failure) {
                const auto screen = weak.lock();
                // Unlike the uploads, a failure without a message stays silent here: the
                // certification itself has already finished.
                if (screen && failure.message()) ZVFailureIndicator::showAddedToView(*screen->view(), failure);
            });
    } else if (statusText == kit::CreditAuthClient::kCancelled) {
        ZVAnalytics::doEvent(std::string("btn_click_arbitration_Credit_back"));
    }
}
