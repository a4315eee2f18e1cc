/*
 * Turns the touches of one finger into a continuous pan and measures its translation and velocity.
 * Positions are kept in window coordinates, and a view's coordinates come in only when a caller
 * asks for a result. Touch handlers update the shared origin, current point and velocity first and
 * set the state afterwards, so whoever reacts to the state reads values of the same move.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include "platform/ui/Event.h"
#include "platform/ui/View.h"

#include <cmath>

namespace kit {

Point PanGestureRecognizer::vectorInView(Point vector, const View* view) {
    if (!view) {
        return vector;
    }
    // Converting the vector and the zero point and subtracting cancels the view's offset, leaving
    // only its effect on lengths and directions.
    return view->convertPointFromView(vector, nullptr) - view->convertPointFromView(Point{}, nullptr);
}

Point PanGestureRecognizer::translationInView(const View* view) const {
    return vectorInView(current_ - origin_, view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    Point windowVector = translation;
    if (view) {
        windowVector = view->convertPointToView(translation, nullptr) - view->convertPointToView(Point{}, nullptr);
    }
    // Moves the origin instead of storing a translation: with the finger at (150, 80), setting (0,
    // 0) puts the origin at (150, 80), and later moves count from there.
    origin_ = current_ - windowVector;
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    return vectorInView(velocity_, view);
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    if (numberOfTouches() > 1) {
        // A second finger ends a pan that has begun, and fails one still waiting to begin.
        setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Ended);
        return;
    }
    origin_ = touches.front()->locationInView(nullptr);
    current_ = origin_;
    velocity_ = {};
    lastTime_ = event.timestamp();
}

void PanGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
    const Point p = touches.front()->locationInView(nullptr);
    const double elapsed = event.timestamp() - lastTime_;
    // Two moves with the same timestamp would divide by zero; the previous velocity stays instead.
    if (elapsed > 0) {
        velocity_ = (p - current_) * (1.0 / elapsed);
    }
    lastTime_ = event.timestamp();
    current_ = p;
    if (state() == GestureState::Possible) {
        // From (100, 100) to (106, 108) is exactly 10 points, which is enough to begin. This move
        // reports Began only; Changed starts with the next one.
        if (std::hypot(p.x - origin_.x, p.y - origin_.y) >= kHysteresis) {
            setState(GestureState::Began);
        }
        return;
    }
    setState(GestureState::Changed);
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
    current_ = touches.front()->locationInView(nullptr);
    setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Ended);
}

void PanGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Cancelled);
}

void PanGestureRecognizer::reset() {
    origin_ = current_ = velocity_ = {};
    lastTime_ = 0;
}

}  // namespace kit
