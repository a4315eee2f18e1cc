/*
 * Delays the visible part of a loading overlay so that short waits pass without a flash. Showing
 * creates a hidden overlay and starts a timer; the timer's callback fills in the backdrop and
 * spinner and unhides it. Hiding cancels whichever stage is pending, and hud_ being non-null marks
 * the indicator as busy.
 */
#include "foundation/ui/ZVLoadingIndicator.h"

#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/ZVLoadingView.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Runtime.h"
#include "platform/graphics/Image.h"
#include "platform/layers/Layer.h"

void ZVLoadingIndicator::showAddenToView(kit::View& view, bool dimBackground) {
    // A second call while busy neither restarts the timer nor moves the overlay to another view.
    if (hud_) return;
    hud_ = kit::HeadsUpView::showAddedTo(view, true);
    if (dimBackground) {
        auto dim = std::make_shared<kit::View>(hud_->bounds());
        dim->setTag(kDimViewTag);
        dim->setAlpha(0.95);  // its picture (a screenful of pixels) is read when it shows
        hud_->insertSubview(std::move(dim), 0);
    }
    hud_->setBezelColor(kit::Color::clear());
    hud_->setLabelText(kLoadingText);
    hud_->setLabelColor(ZV::colorWithHexString("#44C0FE"));
    hud_->setHidden(true);
    // The timer is cancelled with this object, so the reveal never reaches a gone indicator.
    revealTimer_ = kit::ScopedTimer(
        kit::Runtime::current().mainLoop().postAfter(kit::seconds(kRevealDelay), [this] { addLoadingView(); }));
}

void ZVLoadingIndicator::addLoadingView() {
    if (!hud_) return;
    // The lookup finds nothing when the overlay was requested without dimming.
    if (const auto dim = hud_->viewWithTag(kDimViewTag)) dim->layer().setContents(kit::Image::named(kDimImageName));
    hud_->setHidden(false);
    hud_->setCustomView(std::make_shared<ZVLoadingView>(kit::Rect(0, 0, 30, 40)));
}

void ZVLoadingIndicator::hide() {
    revealTimer_.cancel();
    if (hud_) hud_->hide(true);
    // Forgetting the overlay lets the next show create a new one, even if the old one is still
    // animating out.
    hud_ = nullptr;
}

void ZVLoadingIndicator::hideForView(const kit::View*) { hide(); }
