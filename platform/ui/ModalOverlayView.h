#pragma once

#include "platform/ui/View.h"

namespace kit {

class Window;

// A full-window overlay that fades in over everything else and fades out and leaves the window
// when dismissed: the shared life of alerts and action sheets. A later present cancels the
// removal of an earlier dismissal that is still fading out.
class ModalOverlayView : public View {
public:
    bool isVisible() const { return visible_; }

protected:
    explicit ModalOverlayView(double fadeDuration) : fadeDuration_(fadeDuration) {}

    // Covers `window` and fades in. False when the overlay is not owned by a shared pointer.
    bool presentInWindow(Window& window);
    // Fades out (or not) and then leaves the window. Does nothing when not visible.
    void dismissOverlay(bool animated);

private:
    double fadeDuration_;
    bool visible_ = false;
    unsigned generation_ = 0;  // tells a stale fade-out's completion from the current one
};

}  // namespace kit
