#pragma once

#include "platform/graphics/Point.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/GestureState.h"
#include "platform/ui/Touch.h"

#include <functional>
#include <memory>
#include <vector>

namespace kit {

class Event;
class View;

// Turns the touches on a view (and its subviews) into a gesture. The window shows every touch to
// the recognizers of the touched view and its superviews before the view itself. When a
// recognizer recognizes its gesture, the other recognizers on those touches fail and, with
// cancelsTouchesInView (the default), the view gets touchesCancelled and no more of those
// touches; then the recognizer's actions are called. After the touches end, a recognizer goes
// back to Possible.
//
// Subclasses handle the touches and move the state. Live in std::shared_ptr. Main thread only.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action);
    virtual ~GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    // Actions are called on Began, Changed, Ended (recognized) and Cancelled.
    void addTarget(Action action);

    GestureState state() const { return state_; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    bool isEnabled() const { return enabled_; }
    // Disabling stops a gesture in progress (cancelled, or failed before it began).
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }

    // The centre of the watched touches in a view's coordinates (null: the window's).
    Point locationInView(const View* view) const;
    std::size_t numberOfTouches() const { return touches_.size(); }

    // For the window's dispatch.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);
    bool shouldReceiveTouch(const Touch& touch);
    bool canRecognizeWith(GestureRecognizer& other);

protected:
    // Moves the state, calling the actions and letting the window settle the other recognizers
    // and the view's touches. A move from Possible to Began or Ended that the delegate refuses,
    // or that another recognizer on the same touches has already taken, ends in Failed.
    void setState(GestureState state);
    // Clears the subclass's own tracking when the recognizer returns to Possible.
    virtual void reset() {}
    const TouchSet& touches() const { return touches_; }

private:
    friend class View;
    friend class Window;

    void attachToView(const std::shared_ptr<View>& view);
    void beginTracking(const std::shared_ptr<Touch>& touch);
    void endTracking(const Touch& touch);
    // Back to Possible once a finished gesture has no touches left.
    void resetIfFinished();
    bool isFinished() const;

    std::vector<Action> actions_;
    GestureState state_ = GestureState::Possible;
    std::weak_ptr<View> view_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    TouchSet touches_;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
};

}  // namespace kit
