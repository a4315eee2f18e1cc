/*
 * Shows the action bar's buttons and passes each press to the handle its owner has set. setType
 * only stores the type and asks for a layout; layoutSubviews then picks the buttons, and the
 * accessors make them on first use through makeButton. Calling an accessor is therefore enough to
 * add its button to the bar.
 */
#include "crm/ZVCRMDetailOperateView.h"

#include "foundation/ui/UIColor+ZV.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

// Shared by the three accessors; action is the member function that a press runs. The view must
// already be owned by a shared_ptr, because shared_from_this is called here.
std::shared_ptr<kit::Button> ZVCRMDetailOperateView::makeButton(const char* title,
                                                                 void (ZVCRMDetailOperateView::*action)()) {
    auto button = std::make_shared<kit::Button>(kit::ButtonType::Custom);
    button->titleLabel().setFont(kit::Font::systemFont(15));
    button->setTitle(std::string(title), kit::ControlState::Normal);
    button->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    button->setBackgroundColor(ZV::colorWithHexString(kButtonColor));
    // Weak, because the view owns the button and a strong reference in the button's target would
    // keep the view from being freed.
    const std::weak_ptr<ZVCRMDetailOperateView> weakSelf =
        std::static_pointer_cast<ZVCRMDetailOperateView>(shared_from_this());
    button->addTarget(
        [weakSelf, action](kit::Control&) {
            if (const auto self = weakSelf.lock()) ((*self).*action)();
        },
        kit::ControlEvents::TouchUpInside);
    addSubview(button);
    return button;
}

kit::Button& ZVCRMDetailOperateView::releaseBtn() {
    if (!releaseBtn_) releaseBtn_ = makeButton(kReleaseTitle, &ZVCRMDetailOperateView::releaseBtnClick);
    return *releaseBtn_;
}

kit::Button& ZVCRMDetailOperateView::bindingBtn() {
    if (!bindingBtn_) bindingBtn_ = makeButton(kBindingTitle, &ZVCRMDetailOperateView::bindingBtnClick);
    return *bindingBtn_;
}

kit::Button& ZVCRMDetailOperateView::transBtn() {
    if (!transBtn_) transBtn_ = makeButton(kTransTitle, &ZVCRMDetailOperateView::transBtnClick);
    return *transBtn_;
}

void ZVCRMDetailOperateView::setType(unsigned type) {
    type_ = type;
    setNeedsLayout();
}

void ZVCRMDetailOperateView::releaseBtnClick() {
    // The handle is copied so that it survives being replaced, or the view being released, while
    // it runs. With no handle set, a press does nothing.
    if (const auto handle = releaseItemClickHandle_) handle();
}

void ZVCRMDetailOperateView::bindingBtnClick() {
    if (const auto handle = bindingItemClickHandle_) handle();
}

void ZVCRMDetailOperateView::transBtnClick() {
    if (const auto handle = transItemClickHandle_) handle();
}

void ZVCRMDetailOperateView::layoutSubviews() {
    kit::View::layoutSubviews();
    const auto size = bounds().size;
    switch (type_) {
    case 0:
        releaseBtn().setFrame({0, 0, size.width, size.height});
        break;
    case 1:
        bindingBtn().setFrame({0, 0, size.width, size.height});
        break;
    case 2: {
        // The 8 points are the outer margins and the gap, 2 + 4 + 2. On a screen 320 wide each
        // button gets 156: the first spans 2 to 158, the second 162 to 318. The width comes from
        // the screen, not from this view's bounds.
        const double width = (kit::Screen::mainScreen().bounds().width() - 8) * 0.5;
        transBtn().setFrame({2, 0, width, size.height});
        releaseBtn().setFrame({transBtn().frame().maxX() + 4, 0, width, size.height});
        break;
    }
    default:
        break;
    }
}
