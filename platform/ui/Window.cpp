/*
 * Routes touches to gesture recognizers and views, and keeps the root view, the key window and the
 * first responder. sendEvent binds each new touch to the view it hits and to the recognizers up
 * that view's chain, then serves recognizers, then views, and last releases finished touches. A
 * recognizer that recognizes calls back into gestureRecognizerDidChangeState, which fails its
 * rivals and may cancel touches in their views. The flags on each touch carry that result to the
 * view pass, so the order of the passes matters.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Event.h"
#include "platform/ui/MemoryClipboard.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <map>

namespace kit {

namespace {

// Held weakly: being the key window does not keep a window alive, and once it is destroyed
// keyWindow() returns null.
std::weak_ptr<Window>& keyWindowSlot() {
    static std::weak_ptr<Window> slot;
    return slot;
}

// Ended counts as active, so a recognizer that has just recognized still blocks its rivals until
// it is reset.
bool isActive(GestureState state) {
    return state == GestureState::Began || state == GestureState::Changed || state == GestureState::Ended;
}

}  // namespace

Window::Window() : Window(Screen::mainScreen().bounds()) {}

Window::Window(const Rect& frame) : View(frame), clipboard_(std::make_shared<MemoryClipboard>()) {}

Window::~Window() = default;

void Window::setClipboard(std::shared_ptr<Clipboard> clipboard) {
    // Null brings a fresh in-memory clipboard, so clipboard_ is never null.
    clipboard_ = clipboard ? std::move(clipboard) : std::make_shared<MemoryClipboard>();
}

void Window::makeKeyAndVisible() {
    keyWindowSlot() = std::static_pointer_cast<Window>(self());
    setHidden(false);
}

bool Window::isKeyWindow() const {
    return keyWindowSlot().lock().get() == this;
}

std::shared_ptr<Window> Window::keyWindow() {
    return keyWindowSlot().lock();
}

void Window::setRootView(std::shared_ptr<View> view) {
    if (view == rootView_) {
        return;
    }
    if (rootView_) {
        rootView_->removeFromSuperview();
    }
    rootView_ = std::move(view);
    if (rootView_) {
        rootView_->setFrame(bounds());
        // Index 0 puts the root beneath views added straight to the window.
        insertSubview(rootView_, 0);
    }
}

void Window::layoutSubviews() {
    // The root may have been moved into another view since; its frame is then no longer this
    // window's to set.
    if (rootView_ && rootView_->superview().get() == this) {
        rootView_->setFrame(bounds());
    }
}

// Touches.

void Window::sendEvent(const Event& event) {
    // A handler may release the last outside reference to this window while the event is still
    // being delivered.
    const std::shared_ptr<View> keep = self();
    for (const auto& touch : event.allTouches()) {
        // A touch is bound only when it begins. One that begins while events are ignored gets no
        // view and no recognizers, so its later phases go nowhere, even after the window listens
        // again. Touches bound earlier carry on.
        if (touch->phase() != TouchPhase::Began || touch->view_ || isIgnoringInteractionEvents()) {
            continue;
        }
        View* const hit = hitTest(touch->locationInView(nullptr), &event);
        if (!hit) {
            continue;
        }
        touch->view_ = hit->self();
        // Walks from the hit view to the root, so recognizers on enclosing views also follow the
        // touch, the nearest first.
        for (std::shared_ptr<View> view = touch->view_; view; view = view->superview()) {
            for (const auto& recognizer : view->gestureRecognizers()) {
                if (recognizer->isEnabled() && recognizer->shouldReceiveTouch(*touch)) {
                    touch->recognizers_.push_back(recognizer);
                    recognizer->beginTracking(touch);
                }
            }
        }
    }

    // Recognizers see the touches first.
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    for (const auto& touch : event.allTouches()) {
        for (const auto& recognizer : touch->recognizers_) {
            // A recognizer that follows two touches is listed once and gets both together. The
            // list also keeps recognizers alive while handlers run.
            if (std::find(recognizers.begin(), recognizers.end(), recognizer) == recognizers.end()) {
                recognizers.push_back(recognizer);
            }
        }
    }
    for (const auto& recognizer : recognizers) {
        const TouchSet touches = event.touchesForGestureRecognizer(recognizer.get());
        // One event can mix phases: if one finger moves while another lifts, the recognizer gets
        // touchesMoved, then touchesEnded.
        for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled}) {
            // Checked before every phase, because the previous call may have finished or disabled
            // the recognizer.
            if (recognizer->isFinished() || !recognizer->isEnabled()) {
                break;
            }
            TouchSet inPhase;
            std::copy_if(touches.begin(), touches.end(), std::back_inserter(inPhase),
                         [phase](const auto& t) { return t->phase() == phase; });
            if (inPhase.empty()) {
                continue;
            }
            switch (phase) {
                case TouchPhase::Began: recognizer->touchesBegan(inPhase, event); break;
                case TouchPhase::Moved: recognizer->touchesMoved(inPhase, event); break;
                case TouchPhase::Ended: recognizer->touchesEnded(inPhase, event); break;
                default: recognizer->touchesCancelled(inPhase, event); break;
            }
        }
    }

    // Then the views, each with its own touches of one phase.
    std::map<std::pair<View*, TouchPhase>, TouchSet> deliveries;
    for (const auto& touch : event.allTouches()) {
        // A touch that a recognizer took in the pass above is already marked as cancelled and is
        // not delivered here.
        if (!touch->view_ || touch->cancelledInView_ || touch->phase() == TouchPhase::Stationary) {
            continue;
        }
        // A view hears the later phases only of touches whose beginning it was given.
        if (touch->phase() != TouchPhase::Began && !touch->beganInView_) {
            continue;
        }
        deliveries[{touch->view_.get(), touch->phase()}].push_back(touch);
    }
    for (const auto& [key, touches] : deliveries) {
        const std::shared_ptr<View> view = touches.front()->view_;
        // A recognizer moved by an earlier delivery may have taken these touches meanwhile.
        TouchSet live;
        std::copy_if(touches.begin(), touches.end(), std::back_inserter(live),
                     [](const auto& t) { return !t->cancelledInView_; });
        if (live.empty()) {
            continue;
        }
        switch (key.second) {
            case TouchPhase::Began:
                // Marked before the call, so if the touch is taken during touchesBegan itself, the
                // view still gets the matching touchesCancelled.
                for (const auto& t : live) t->beganInView_ = true;
                view->touchesBegan(live, event);
                break;
            case TouchPhase::Moved: view->touchesMoved(live, event); break;
            case TouchPhase::Ended: view->touchesEnded(live, event); break;
            default: view->touchesCancelled(live, event); break;
        }
    }

    // Touches that are over leave their recognizers, which start afresh once finished.
    for (const auto& touch : event.allTouches()) {
        if (touch->phase() != TouchPhase::Ended && touch->phase() != TouchPhase::Cancelled) {
            continue;
        }
        // The list is taken off the touch first, so the loop does not depend on it while
        // recognizers are called. The clear is needed because a moved-from vector has no
        // guaranteed content.
        const auto watching = std::move(touch->recognizers_);
        touch->recognizers_.clear();
        for (const auto& recognizer : watching) {
            recognizer->endTracking(*touch);
            recognizer->resetIfFinished();
        }
    }
}

// Refuses when another recognizer on a shared touch is already active and the two cannot work
// together. For example, a drag in Changed blocks a tap on the same finger, while one still in
// Possible blocks nothing.
bool Window::mayRecognize(GestureRecognizer& recognizer) {
    for (const auto& touch : recognizer.touches_) {
        for (const auto& other : touch->recognizers_) {
            if (other.get() != &recognizer && isActive(other->state_) && !recognizer.canRecognizeWith(*other)) {
                return false;
            }
        }
    }
    return true;
}

void Window::gestureRecognizerDidChangeState(GestureRecognizer& recognizer, GestureState old) {
    const GestureState state = recognizer.state_;
    // Acts only on the step out of Possible. A drag going from Began through Changed to Ended
    // settles its rivals once, at Began.
    if (old != GestureState::Possible || (state != GestureState::Began && state != GestureState::Ended)) {
        return;
    }
    // Recognized: the others on these touches fail, and the view lets go of the touches.
    const TouchSet touches = recognizer.touches_;
    for (const auto& touch : touches) {
        // Copied, because setState calls into the recognizer, which may change the touch's list.
        const auto others = touch->recognizers_;
        for (const auto& other : others) {
            if (other.get() != &recognizer && other->state_ == GestureState::Possible &&
                !recognizer.canRecognizeWith(*other)) {
                // Only undecided rivals are failed; those already active keep their state.
                other->setState(GestureState::Failed);
            }
        }
    }
    if (recognizer.cancelsTouchesInView()) {
        for (const auto& touch : touches) {
            cancelTouchInView(touch);
        }
    }
}

void Window::cancelTouchInView(const std::shared_ptr<Touch>& touch) {
    if (touch->cancelledInView_) {
        return;
    }
    // Set before calling out, so a nested request returns at once and the view gets at most one
    // cancellation.
    touch->cancelledInView_ = true;
    // If the view never heard the beginning, it gets no cancellation either; the flag alone keeps
    // the touch from it.
    if (!touch->beganInView_ || !touch->view_) {
        return;
    }
    const std::shared_ptr<View> view = touch->view_;
    // The view gets an event of its own holding just this touch, with the touch's own time.
    const Event event(touch->timestamp(), {touch});
    view->touchesCancelled(event.allTouches(), event);
}

// First responder.

bool Window::makeFirstResponder(Responder& responder) {
    const std::shared_ptr<Responder> current = firstResponder_.lock();
    if (current.get() == &responder) {
        return true;
    }
    // Tested before the current responder is asked to resign, so a candidate that cannot take the
    // role does not cost the current one its place.
    std::weak_ptr<Responder> next = responder.weak_from_this();
    if (next.expired()) {
        return false;  // only a responder held in a shared_ptr can take the role
    }
    // The current responder may refuse, and then it keeps the role.
    if (current && !current->resignFirstResponder()) {
        return false;
    }
    firstResponder_ = std::move(next);
    responder.didBecomeFirstResponder();
    return true;
}

void Window::clearFirstResponder(Responder& responder) {
    // Only the holder can clear the role, so a late call from a former responder does not disturb
    // its successor. The slot is emptied before the notice runs.
    if (firstResponder_.lock().get() == &responder) {
        firstResponder_.reset();
        responder.didResignFirstResponder();
    }
}

void Window::viewWillLeave(View& view) {
    const std::shared_ptr<Responder> current = firstResponder_.lock();
    const auto* responderView = dynamic_cast<const View*>(current.get());
    // A responder that is not a view, or lies outside the leaving view, keeps the role.
    if (!responderView || !responderView->isDescendantOfView(&view)) {
        return;
    }
    // A refusal does not count here, as the view is leaving anyway: the role is then cleared by
    // force.
    if (!current->resignFirstResponder()) {
        clearFirstResponder(*current);
    }
}

}  // namespace kit
