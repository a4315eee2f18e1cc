/*
 * Picks an event's touches for one view or one recognizer by comparing addresses, in the event's
 * own order; the pointer passed in is not dereferenced, and no match gives an empty set.
 */
#include "platform/ui/Event.h"

#include <algorithm>

namespace kit {

TouchSet Event::touchesForView(const View* view) const {
    TouchSet result;
    for (const auto& touch : touches_) {
        if (touch->view().get() == view) {
            result.push_back(touch);
        }
    }
    return result;
}

TouchSet Event::touchesForGestureRecognizer(const GestureRecognizer* recognizer) const {
    TouchSet result;
    for (const auto& touch : touches_) {
        const auto& recognizers = touch->gestureRecognizers();
        if (std::any_of(recognizers.begin(), recognizers.end(),
                        [recognizer](const auto& r) { return r.get() == recognizer; })) {
            result.push_back(touch);
        }
    }
    return result;
}

}  // namespace kit
