/*
 * Narrows a pan by failing it early: a first touch too far from the left edge, or a mostly
 * vertical start, never reaches the base class, which handles the rest.
 */
#include "platform/ui/ScreenEdgePanGestureRecognizer.h"

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

#include <cmath>

namespace kit {

void ScreenEdgePanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    if (state() == GestureState::Possible && numberOfTouches() == 1) {
        const std::shared_ptr<View> view = this->view();
        const Point inView = touches.front()->locationInView(view.get());
        // Subtracting the bounds origin measures from the visible side even when the bounds are
        // scrolled. Having no view also fails.
        if (!view || inView.x - view->bounds().origin.x > kEdgeWidth) {
            setState(GestureState::Failed);
            return;
        }
        start_ = touches.front()->locationInView(nullptr);
    }
    PanGestureRecognizer::touchesBegan(touches, event);
}

void ScreenEdgePanGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
    if (state() == GestureState::Possible) {
        const Point p = touches.front()->locationInView(nullptr);
        const double dx = p.x - start_.x;
        const double dy = p.y - start_.y;
        // Direction is judged once the finger has travelled kHysteresis; equal sideways and
        // vertical movement passes.
        if (std::hypot(dx, dy) >= kHysteresis && std::abs(dy) > std::abs(dx)) {
            setState(GestureState::Failed);
            return;
        }
    }
    PanGestureRecognizer::touchesMoved(touches, event);
}

void ScreenEdgePanGestureRecognizer::reset() {
    PanGestureRecognizer::reset();
    start_ = {};
}

}  // namespace kit
