/*
 * Builds the dimmed overlay and runs its path menu from opening to removal. modalViewWithFrame
 * creates the object first and adds the menu afterwards, because the building steps call
 * shared_from_this, which needs an existing shared owner. The menu's callbacks hold the overlay
 * weakly, so the menu it owns does not keep it alive.
 */
#include "app/shell/ZVModalView.h"

#include "foundation/ui/FCXPathButtonItem.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Screen.h"

#include <numbers>

namespace {

struct ZVModalViewItemSpec {
    long tag;
    const char* image;
    const char* highlightedImage;
    double angle;
};

// Tags leave unchanged through itemDidClick_, and ZVTabBarController::itemClickWithIndex chooses
// the screen by them, so both sides must change together. The angles are in radians: 135, 90 and
// 45 degrees.
constexpr ZVModalViewItemSpec kZVModalViewItems[] = {
    {1, "ICON-Arbitration", "ICON-Arbitration-Selected", 3 * std::numbers::pi / 4},
    {2, "ICON-Message", "ICON-Message-Selected", std::numbers::pi / 2},
    {3, "ICON-Price", "ICON-Price-Selected", std::numbers::pi / 4},
};

}  // namespace

ZVModalView::ZVModalView(const kit::Rect& frame) : kit::View(frame) {
    setBackgroundColor(kit::Color::black().withAlpha(kDimAlpha));
}

std::shared_ptr<ZVModalView> ZVModalView::modalViewWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<ZVModalView>(frame);
    view->addCenterPlusBtn();
    return view;
}

void ZVModalView::createPathMenu() {
    FCXPathMenu::MenusArray items;
    for (const auto& spec : kZVModalViewItems) {
        auto item = std::make_shared<FCXPathButtonItem>();
        item->setTag(spec.tag);
        item->setBackgroundImage(kit::Image::named(spec.image), kit::ControlState::Normal);
        item->setBackgroundImage(kit::Image::named(spec.highlightedImage), kit::ControlState::Highlighted);
        item->setExpandAngle(spec.angle);
        item->setExpandLevel(1);
        items.push_back(std::move(item));
    }
    const auto plus = kit::Image::named(FCXPathMenu::kMainButtonImageName);
    const kit::Size size = plus ? plus->size() : kit::Size{};
    // Centred across the overlay, but placed from the bottom of the screen: at a height of 667 the
    // top is 667 - 49 + 5 = 623. Without the image the frame has zero size.
    const kit::Rect frame{bounds().size.width * 0.5 - size.width * 0.5,
                          kit::Screen::mainScreen().bounds().size.height - kTabBarHeight + kMainButtonDrop, size.width,
                          size.height};
    pathMenu_ = FCXPathMenu::initWithFrame(frame, std::static_pointer_cast<kit::View>(shared_from_this()),
                                           std::move(items));
    // The menu opens as soon as the overlay exists.
    pathMenu_->mainButtonAction();
}

void ZVModalView::addCenterPlusBtn() {
    createPathMenu();
    const std::weak_ptr<ZVModalView> weakSelf = std::static_pointer_cast<ZVModalView>(shared_from_this());
    // Set after createPathMenu has already opened the menu, so that opening cannot start the fade.
    pathMenu_->setMainButtonClickBlock([weakSelf](bool) {
        if (const auto self = weakSelf.lock()) self->fadeAndRemove();
    });
    pathMenu_->setMenuClickBlock([weakSelf](long tag) {
        const auto self = weakSelf.lock();
        if (!self) return;
        // The locked reference keeps the overlay alive once its superview lets go, so the callback
        // below can still be read.
        self->removeFromSuperview();
        if (self->itemDidClick_) self->itemDidClick_(tag);
    });
}

void ZVModalView::touchesBegan(const kit::TouchSet&, const kit::Event&) {
    // Not passed on: the overlay swallows the touch.
    if (pathMenu_) pathMenu_->shrinkMenu();
    fadeAndRemove();
}

void ZVModalView::fadeAndRemove() {
    const std::weak_ptr<ZVModalView> weakSelf = std::static_pointer_cast<ZVModalView>(shared_from_this());
    kit::View::animateWithDuration(
        kFadeDuration,
        [weakSelf] {
            // The fade ends at 0.3, not at zero; the completion block then takes the overlay away.
            if (const auto self = weakSelf.lock()) self->setAlpha(kDimAlpha);
        },
        [weakSelf](bool) {
            if (const auto self = weakSelf.lock()) self->removeFromSuperview();
        });
}
