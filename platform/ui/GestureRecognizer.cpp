/*
 * Keeps a recognizer's touches and state and runs its actions as the state moves. setState asks
 * the delegate and the window when a gesture wants to start, stores the outcome, tells the window
 * and then calls the actions. A finished recognizer returns to Possible through resetIfFinished
 * once its set of touches is empty, or at once through attachToView.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace kit {

GestureRecognizer::GestureRecognizer(Action action) {
    addTarget(std::move(action));
}

void GestureRecognizer::addTarget(Action action) {
    if (action) {
        actions_.push_back(std::move(action));
    }
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (enabled) {
        return;
    }
    // Goes through setState so that the window hears of the stop and a cancelled gesture's actions
    // run. Possible without touches has nothing to stop.
    if (state_ == GestureState::Began || state_ == GestureState::Changed) {
        setState(GestureState::Cancelled);
    } else if (state_ == GestureState::Possible && !touches_.empty()) {
        setState(GestureState::Failed);
    }
    attachToView(view_.lock());  // lets go of the touches and starts afresh
}

Point GestureRecognizer::locationInView(const View* view) const {
    Point sum;
    for (const auto& touch : touches_) {
        const Point p = touch->locationInView(view);
        sum = sum + p;
    }
    // Without touches there is nothing to average and the division below would be by zero. Touches
    // at x 10 and 30 give 40 * 0.5 = 20.
    if (touches_.empty()) {
        return sum;
    }
    return sum * (1.0 / static_cast<double>(touches_.size()));
}

void GestureRecognizer::touchesBegan(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesMoved(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesEnded(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {}

bool GestureRecognizer::shouldReceiveTouch(const Touch& touch) {
    const auto delegate = delegate_.lock();
    return !delegate || delegate->gestureRecognizerShouldReceiveTouch(*this, touch);
}

bool GestureRecognizer::canRecognizeWith(GestureRecognizer& other) {
    const auto mine = delegate_.lock();
    // One yes from either delegate is enough; each is asked with its own recognizer first.
    if (mine && mine->gestureRecognizerShouldRecognizeSimultaneously(*this, other)) {
        return true;
    }
    const auto theirs = other.delegate_.lock();
    return theirs && theirs->gestureRecognizerShouldRecognizeSimultaneously(other, *this);
}

void GestureRecognizer::setState(GestureState state) {
    // Changed may repeat, since every move of a continuous gesture has to reach the actions.
    if (state == state_ && state != GestureState::Changed) {
        return;
    }
    // The window or an action may let go of the last shared owner; this keeps the recognizer alive
    // until resetIfFinished has run.
    const std::shared_ptr<GestureRecognizer> keep = weak_from_this().lock();
    const std::shared_ptr<View> view = view_.lock();
    Window* const window = view ? view->window() : nullptr;
    const GestureState old = state_;
    if (old == GestureState::Possible && (state == GestureState::Began || state == GestureState::Ended)) {
        const auto delegate = delegate_.lock();
        const bool allowed = (!delegate || delegate->gestureRecognizerShouldBegin(*this)) &&
                             (!window || window->mayRecognize(*this));
        if (!allowed) {
            // A refusal still reaches the window as Failed, but runs no actions.
            state = GestureState::Failed;
        }
    }
    state_ = state;
    if (window) {
        window->gestureRecognizerDidChangeState(*this, old);
    }
    if (state == GestureState::Began || state == GestureState::Changed || state == GestureState::Ended ||
        state == GestureState::Cancelled) {
        // A copy, because an action may call addTarget and so reallocate actions_ during the loop.
        const std::vector<Action> actions = actions_;
        for (const auto& action : actions) {
            action(*this);
        }
    }
    resetIfFinished();
}

void GestureRecognizer::attachToView(const std::shared_ptr<View>& view) {
    // Touches list their recognizers too, so both sides must be cleared. The state is then set
    // directly, without telling the window or the actions, which is why setEnabled calls setState
    // first.
    for (const auto& touch : touches_) {
        std::erase_if(touch->recognizers_, [this](const auto& r) { return r.get() == this; });
    }
    touches_.clear();
    if (state_ != GestureState::Possible) {
        state_ = GestureState::Possible;
        reset();
    }
    view_ = view;
}

void GestureRecognizer::beginTracking(const std::shared_ptr<Touch>& touch) {
    touches_.push_back(touch);
}

void GestureRecognizer::endTracking(const Touch& touch) {
    // Leaves the state alone; the return to Possible takes a separate resetIfFinished.
    std::erase_if(touches_, [&touch](const auto& t) { return t.get() == &touch; });
}

bool GestureRecognizer::isFinished() const {
    return state_ == GestureState::Ended || state_ == GestureState::Cancelled || state_ == GestureState::Failed;
}

void GestureRecognizer::resetIfFinished() {
    if (isFinished() && touches_.empty()) {
        state_ = GestureState::Possible;
        reset();
    }
}

}  // namespace kit
