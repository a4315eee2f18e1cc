/*
 * Converts a touch's current and previous window locations into a view's coordinates on request; a
 * null view gets the stored window point unchanged.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace kit {

Touch::Touch(Window& window, Point location, double timestamp, int tapCount)
    : window_(&window), location_(location), previousLocation_(location), timestamp_(timestamp), tapCount_(tapCount) {}

Point Touch::locationInView(const View* view) const {
    if (!view) {
        return location_;
    }
    return view->convertPointFromView(location_, window_);
}

Point Touch::previousLocationInView(const View* view) const {
    if (!view) {
        return previousLocation_;
    }
    return view->convertPointFromView(previousLocation_, window_);
}

void Touch::update(TouchPhase phase, Point location, double timestamp) {
    phase_ = phase;
    // Saved before location_ is overwritten, so it stays one update behind; both are equal until
    // the first update.
    previousLocation_ = location_;
    location_ = location;
    timestamp_ = timestamp;
}

}  // namespace kit
