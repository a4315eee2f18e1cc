/*
 * Builds a name-entry card in code and reports the answer through one callback. userView() creates
 * the object and then its subviews, with sizes worked out once from the main screen;
 * layoutSubviews places them from those stored sizes and the current bounds. Adding the view to a
 * host triggers the superview hooks, which reset the site choice and focus the name field. The
 * site buttons' selected flags are the only record of the choice, read when confirm is tapped.
 * Dismissing takes the card apart, so a later showing needs a new object.
 */
#include "crm/ZVCRMDetailAddUserView.h"

#include "foundation/ui/UIColor+ZV.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/layers/Layer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

// A 667-point-high screen gives a card height of 190 and a margin of 667 - (190 + 280) = 197,
// which is over 100 and so shrinks to 118.2. At 480 points the card is 170 high and the margin of
// 30 stays as it is. The side margins and insets switch only at a width of exactly 320.
ZVCRMDetailAddUserView::Geometry ZVCRMDetailAddUserView::geometryFor(const kit::Rect& screenBounds) {
    Geometry geometry{};
    const double height = screenBounds.height();
    geometry.contentVH = height < 667 ? 170 : 190;
    geometry.contentTopMargin = height - (geometry.contentVH + 280);
    if (geometry.contentTopMargin > 100) geometry.contentTopMargin *= 0.6;
    const bool narrow = screenBounds.width() == 320;
    geometry.platformLeftMargin = narrow ? 15 : 30;
    geometry.nameLeftMargin = narrow ? 15 : 30;
    geometry.userTFRightMargin = narrow ? 20 : 40;
    geometry.tarvoImageRightInset = narrow ? 16 : 10;
    geometry.zovaImageRightInset = narrow ? 2 : 10;
    return geometry;
}

std::shared_ptr<ZVCRMDetailAddUserView> ZVCRMDetailAddUserView::userView() {
    // The private constructor rules out make_shared. build() has to wait until the shared_ptr
    // exists, because makeButton calls shared_from_this().
    std::shared_ptr<ZVCRMDetailAddUserView> view(new ZVCRMDetailAddUserView());
    view->build();
    return view;
}

// Puts the new button straight into the card, so contentV_ must exist before the first call.
std::shared_ptr<kit::Button> ZVCRMDetailAddUserView::makeButton(const std::string& title,
                                                                 void (ZVCRMDetailAddUserView::*action)(kit::Button&)) {
    auto button = std::make_shared<kit::Button>(kit::ButtonType::Custom);
    button->setTitle(title, kit::ControlState::Normal);
    button->setTitleColor(kit::Color::black(), kit::ControlState::Normal);
    button->titleLabel().setFont(kit::Font::systemFont(15));
    // The view owns the button and the button holds this closure, so a strong pointer would form a
    // cycle that keeps both alive.
    const std::weak_ptr<ZVCRMDetailAddUserView> weakSelf =
        std::static_pointer_cast<ZVCRMDetailAddUserView>(shared_from_this());
    button->addTarget(
        [weakSelf, action](kit::Control& control) {
            const auto self = weakSelf.lock();
            auto* pressed = dynamic_cast<kit::Button*>(&control);
            if (self && pressed) ((*self).*action)(*pressed);
        },
        kit::ControlEvents::TouchUpInside);
    contentV_->addSubview(button);
    return button;
}

void ZVCRMDetailAddUserView::build() {
    const auto screen = kit::Screen::mainScreen();
    geometry_ = geometryFor(screen.bounds());
    const double pixel = 1 / screen.scale();
    setBackgroundColor(kit::Color::clear());

    // Added before the card so that it lies behind it. It gets no tap action, so touching the
    // backdrop does not close the pop-up.
    bgView_ = std::make_shared<kit::View>();
    bgView_->setBackgroundColor(kit::Color::black().withAlpha(0.2));
    addSubview(bgView_);
    contentV_ = std::make_shared<kit::View>();
    contentV_->layer().setCornerRadius(12);
    contentV_->setClipsToBounds(true);
    contentV_->setBackgroundColor(kit::Color::white());
    addSubview(contentV_);

    const auto label = [this](const char* text, double size) {
        auto made = std::make_shared<kit::Label>();
        made->setText(text);
        made->setFont(kit::Font::systemFont(size));
        made->setTextColor(kit::Color::black());
        contentV_->addSubview(made);
        return made;
    };
    titleL_ = label("添加用户", 17);
    titleL_->setTextAlignment(kit::TextAlignment::Center);
    platformL_ = label("平台：", 15);
    nameL_ = label("用户名：", 15);

    zovaBtn_ = makeButton("Zova", &ZVCRMDetailAddUserView::zovaBtnClick);
    tarvoBtn_ = makeButton("Tarvo", &ZVCRMDetailAddUserView::tarvoBtnClick);
    auto& catalog = kit::ImageCatalog::shared();
    for (const auto& [button, inset] :
         {std::pair{zovaBtn_, geometry_.zovaImageRightInset}, std::pair{tarvoBtn_, geometry_.tarvoImageRightInset}}) {
        button->setImage(catalog.image(kNormalImage), kit::ControlState::Normal);
        button->setImage(catalog.image(kSelectedImage), kit::ControlState::Selected);
        button->setImage(catalog.image(kSelectedImage), kit::ControlState::Highlighted);
        // The combined state needs its own entry so that pressing the button already chosen keeps
        // the selected image.
        button->setImage(catalog.image(kSelectedImage), kit::ControlState::Highlighted | kit::ControlState::Selected);
        button->setImageEdgeInsets({0, 0, 0, inset});
    }
    // While this button is hidden the user cannot move the choice away from the first site.
    tarvoBtn_->setHidden(true);

    nameTF_ = std::make_shared<kit::TextField>();
    nameTF_->setBorderStyle(kit::TextBorderStyle::None);
    nameTF_->layer().setBorderWidth(pixel);
    nameTF_->layer().setBorderColor(kit::Color::black());
    nameTF_->setFont(kit::Font::systemFont(15));
    nameTF_->setPlaceholder("请输入用户名");
    // An empty view 10 points wide keeps the text clear of the border, which is drawn on the
    // layer.
    nameTF_->setLeftView(std::make_shared<kit::View>(kit::Rect{0, 0, 10, 20}));
    nameTF_->setLeftViewMode(kit::TextFieldViewMode::Always);
    contentV_->addSubview(nameTF_);

    lineV_ = std::make_shared<kit::View>();
    lineV_->setBackgroundColor(kit::Color::lightGray());
    contentV_->addSubview(lineV_);
    line2V_ = std::make_shared<kit::View>();
    line2V_->setBackgroundColor(kit::Color::lightGray());
    contentV_->addSubview(line2V_);
    cancelBtn_ = makeButton("取消", &ZVCRMDetailAddUserView::cancelBtnClick);
    sureBtn_ = makeButton("确定", &ZVCRMDetailAddUserView::addBtnClick);
    sureBtn_->setTitleColor(ZV::colorWithHexString("44c0fe"), kit::ControlState::Normal);
}

void ZVCRMDetailAddUserView::layoutSubviews() {
    kit::View::layoutSubviews();
    const auto size = bounds().size;
    const double pixel = 1 / kit::Screen::mainScreen().scale();
    const Geometry& g = geometry_;
    bgView_->setFrame(bounds());
    const double cardWidth = size.width - 2 * kCardSideMargin;
    contentV_->setFrame({kCardSideMargin, g.contentTopMargin, cardWidth, g.contentVH});
    titleL_->setFrame({0, 0, cardWidth, kTitleHeight});
    // Two equal rows share what the title and the buttons leave: (190 - 44 - 44) / 2 = 51 points,
    // or 41 on the 170-point card. The 32-point field is centred in its row, 9.5 points down in
    // the first case.
    const double rowHeight = (g.contentVH - kTitleHeight - kButtonHeight) / 2;
    const double captionWidth = 64;
    platformL_->setFrame({g.platformLeftMargin, kTitleHeight, captionWidth, rowHeight});
    zovaBtn_->setFrame({platformL_->frame().maxX(), kTitleHeight, 80, rowHeight});
    tarvoBtn_->setFrame({zovaBtn_->frame().maxX(), kTitleHeight, 80, rowHeight});
    const double nameY = kTitleHeight + rowHeight;
    nameL_->setFrame({g.nameLeftMargin, nameY, captionWidth, rowHeight});
    const double fieldX = nameL_->frame().maxX();
    nameTF_->setFrame({fieldX, nameY + (rowHeight - 32) / 2, cardWidth - g.userTFRightMargin - fieldX, 32});
    const double buttonsY = g.contentVH - kButtonHeight;
    lineV_->setFrame({0, buttonsY - pixel, cardWidth, pixel});
    line2V_->setFrame({cardWidth / 2, buttonsY, pixel, kButtonHeight});
    cancelBtn_->setFrame({0, buttonsY, cardWidth / 2, kButtonHeight});
    // Confirm gives up one pixel to the vertical line, so both buttons and the line add up to the
    // card's width.
    sureBtn_->setFrame({cardWidth / 2 + pixel, buttonsY, cardWidth / 2 - pixel, kButtonHeight});
}

void ZVCRMDetailAddUserView::showInView(kit::View* view) {
    kit::View* host = view;
    // Declared outside the branch to keep the key window alive while host, a raw pointer, refers
    // to it.
    std::shared_ptr<kit::Window> window;
    if (!host) {
        window = kit::Window::keyWindow();
        host = window.get();
    }
    if (!host) return;
    setFrame(host->bounds());
    host->addSubview(std::static_pointer_cast<kit::View>(shared_from_this()));
}

// A tap on the button already chosen changes nothing, so tapping can never leave both unselected.
void ZVCRMDetailAddUserView::chooseSite(kit::Button& chosen, kit::Button& other) {
    if (chosen.isSelected()) return;
    chosen.setSelected(true);
    other.setSelected(false);
}

void ZVCRMDetailAddUserView::zovaBtnClick(kit::Button& button) { chooseSite(button, *tarvoBtn_); }

void ZVCRMDetailAddUserView::tarvoBtnClick(kit::Button& button) { chooseSite(button, *zovaBtn_); }

void ZVCRMDetailAddUserView::cancelBtnClick(kit::Button&) { dismiss(); }

void ZVCRMDetailAddUserView::addBtnClick(kit::Button&) {
    if (!addItemClickHandle_) return;
    // The callback may dismiss the pop-up or set another callback, so the view is kept alive and
    // the function copied before the call. The name goes out as the field holds it, even when
    // empty.
    const auto keep = shared_from_this();
    const auto handle = addItemClickHandle_;
    handle(*this, zovaBtn_->isSelected(), nameTF_->text());
}

void ZVCRMDetailAddUserView::willMoveToSuperview(kit::View* newSuperview) {
    kit::View::willMoveToSuperview(newSuperview);
    // newSuperview is not checked, so a move to null resets the choice as well.
    zovaBtnClick(*zovaBtn_);
}

void ZVCRMDetailAddUserView::didMoveToSuperview() {
    kit::View::didMoveToSuperview();
    // The superview is null after a removal, when the field must not ask for the keyboard.
    if (superview()) nameTF_->becomeFirstResponder();
}

// Both closures hold the view weakly, so one freed during the fade is left alone. Afterwards the
// card is detached and both alphas stay at 0; showing the same object again would display nothing.
void ZVCRMDetailAddUserView::dismiss() {
    const std::weak_ptr<ZVCRMDetailAddUserView> weakSelf =
        std::static_pointer_cast<ZVCRMDetailAddUserView>(shared_from_this());
    kit::View::animateWithDuration(
        kDismissDuration,
        [weakSelf] {
            if (const auto self = weakSelf.lock()) {
                self->contentV_->setAlpha(0);
                self->setAlpha(0);
            }
        },
        [weakSelf](bool finished) {
            const auto self = weakSelf.lock();
            if (!self || !finished) return;
            self->endEditing(true);
            self->contentV_->removeFromSuperview();
            self->removeFromSuperview();
        });
}
