/*
 * Builds one screen per step and moves the person from one to the next. viewDidLoad() picks the
 * texts for the step, the button leads to proceed(), and proceed() pushes the next page, opens the
 * picture picker or finishes the session. The picker answers through the delegate method, which
 * pushes the result page. The pages hold the same Session, so once its done flag is set their
 * buttons have no effect.
 */
#include "platform/credit/CreditAuthPage.h"

#include "platform/core/Text.h"
#include "platform/layers/Layer.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"

namespace kit {
namespace {

// The name with all but its last character hidden, the number with all but its ends hidden.
std::string creditPageMaskedName(const std::string& name) {
    // Counted in UTF-16 units, not bytes: a name of three Chinese characters is nine bytes of
    // UTF-8 but three units, and shows as two stars and the last character. If the last unit
    // cannot be taken out as text, a star stands in for it.
    const std::size_t length = utf16Length(name);
    if (length == 0) return name;
    const auto last = utf16Substring(name, length - 1, 1);
    return std::string(length - 1, '*') + last.value_or("*");
}

// Counts bytes, which suits plain digits and letters. An 18-character number shows its first and
// last characters with 16 stars between, while one shorter than 8 is hidden entirely, as its ends
// would give away too much of it.
std::string creditPageMaskedNumber(const std::string& number) {
    if (number.size() < 8) return std::string(number.size(), '*');
    return number.substr(0, 1) + std::string(number.size() - 2, '*') + number.substr(number.size() - 1);
}

std::shared_ptr<Label> creditPageLabel(const Rect& frame, const std::string& text, double size) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(size));
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

CreditAuthPage::CreditAuthPage(std::shared_ptr<CreditAuthClient::Session> session, Step step)
    : session_(std::move(session)), step_(step) {}

// The frames are fixed from the view's width at load time, with a margin of 20 on each side: a
// width of 320 gives a label and a button 280 wide.
void CreditAuthPage::viewDidLoad() {
    const double w = view()->bounds().size.width;
    view()->setBackgroundColor(Color::white());
    std::string title;
    std::string body;
    std::string action;
    switch (step_) {
        case Step::Summary:
            title = "身份信息确认";
            body = "姓名  " + creditPageMaskedName(CreditAuthClient::parameterValue(session_->params, "cert_name")) +
                   "\n身份证号  " +
                   creditPageMaskedNumber(CreditAuthClient::parameterValue(session_->params, "cert_no"));
            action = "开始认证";
            break;
        case Step::Liveness:
            title = "人脸识别";
            body = "请正对屏幕，拍摄或选择一张本人正面照片";
            action = "选择照片";
            break;
        case Step::Result:
            title = "认证结果";
            body = "认证已完成";
            action = "完成";
            break;
    }
    setTitle(title);
    view()->addSubview(creditPageLabel({20, 40, w - 40, 100}, body, 16));
    actionButton_ = std::make_shared<Button>(ButtonType::Custom, Rect{20, 170, w - 40, 48});
    actionButton_->setTitle(action, ControlState::Normal);
    actionButton_->setTitleColor(Color::white(), ControlState::Normal);
    actionButton_->setBackgroundColor(Color(0.16, 0.55, 0.95));
    actionButton_->layer().setCornerRadius(5);
    // The page owns the button and the button owns this handler, so a strong capture would form a
    // cycle and keep the page alive.
    const std::weak_ptr<CreditAuthPage> weak = std::static_pointer_cast<CreditAuthPage>(shared_from_this());
    actionButton_->addTarget(
        [weak](Control&) {
            if (const auto page = weak.lock()) page->proceed();
        },
        ControlEvents::TouchUpInside);
    view()->addSubview(actionButton_);
}

void CreditAuthPage::proceed() {
    // A page can still receive a tap after its session has ended, for instance while it is being
    // popped.
    if (session_->done) return;
    const auto navigation = navigationController();
    switch (step_) {
        case Step::Summary:
            if (navigation) {
                navigation->pushViewController(std::make_shared<CreditAuthPage>(session_, Step::Liveness), true);
            }
            break;
        case Step::Liveness: {
            auto picker = std::make_shared<ImagePickerController>();
            // The camera is preferred, and the photo library serves devices without one.
            picker->setSourceType(ImagePickerController::isSourceTypeAvailable(ImagePickerControllerSourceType::Camera)
                                      ? ImagePickerControllerSourceType::Camera
                                      : ImagePickerControllerSourceType::PhotoLibrary);
            // Cast in two steps because the delegate interface is a separate base class: the
            // pointer must first become a CreditAuthPage. The result shares ownership with the
            // page.
            picker->setDelegate(std::static_pointer_cast<ImagePickerControllerDelegate>(
                std::static_pointer_cast<CreditAuthPage>(shared_from_this())));
            presentViewController(picker, true);
            break;
        }
        case Step::Result:
            // Pops to the presenting screen, which removes the summary page as well. Its cancel
            // call then finds the session already done.
            session_->finish(CreditAuthClient::kFinished, true);
            break;
    }
}

void CreditAuthPage::imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                                        const ImagePickerMediaInfo& info) {
    // Dismissed before the checks, so the picker closes even without a usable picture. The person
    // is then back on this page and can choose again.
    picker.dismissViewControllerAnimated(true);
    if (!info.originalImage || session_->done) return;
    if (const auto navigation = navigationController()) {
        navigation->pushViewController(std::make_shared<CreditAuthPage>(session_, Step::Result), true);
    }
}

// Only the summary page reports a cancel, as it is the first page pushed and its removal means the
// person is out of the client. Going back from a later page just shows the one before it, with the
// session still running. No pop is asked for, since the page is already off the stack.
void CreditAuthPage::didMoveToParentViewController(ViewController* parent) {
    ViewController::didMoveToParentViewController(parent);
    // The first page taken off the stack other than by finishing: the person left the client.
    if (!parent && step_ == Step::Summary) session_->finish(CreditAuthClient::kCancelled, false);
}

}  // namespace kit
