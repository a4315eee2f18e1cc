/*
 * Adds an overlay to a window with a fade and takes it out again, using a generation count to
 * ignore outdated completions.
 */
#include "platform/ui/ModalOverlayView.h"

#include "platform/layers/Layer.h"
#include "platform/ui/ViewAnimationOptions.h"
#include "platform/ui/Window.h"

namespace kit {

bool ModalOverlayView::presentInWindow(Window& window) {
    const std::shared_ptr<View> self = std::static_pointer_cast<View>(weak_from_this().lock());
    if (!self) {
        return false;
    }
    visible_ = true;
    // Outdates any earlier dismissal: present, dismiss and present count 1, 2 and 3, so the
    // completion holding 2 no longer removes the overlay.
    ++generation_;
    layer().removeAllAnimations();
    setFrame(window.bounds());
    window.addSubview(self);
    window.bringSubviewToFront(this);
    // Set outside the animation to give the fade its starting value.
    setAlpha(0);
    View::animateWithDuration(fadeDuration_, 0, ViewAnimationOptions::AllowUserInteraction, [this] { setAlpha(1); });
    return true;
}

void ModalOverlayView::dismissOverlay(bool animated) {
    if (!visible_) {
        return;
    }
    visible_ = false;
    const unsigned generation = ++generation_;
    const std::weak_ptr<Responder> weak = weak_from_this();
    // Holds the overlay weakly, so a pending fade-out completion does not keep it alive.
    auto remove = [weak, generation](bool) {
        const auto self = std::static_pointer_cast<ModalOverlayView>(weak.lock());
        if (self && !self->visible_ && self->generation_ == generation) {
            self->removeFromSuperview();
        }
    };
    if (animated) {
        View::animateWithDuration(fadeDuration_, [this] { setAlpha(0); }, remove);
    } else {
        setAlpha(0);
        remove(true);
    }
}

}  // namespace kit
