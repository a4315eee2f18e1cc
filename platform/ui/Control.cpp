/*
 * Turns a touch sequence into control events and keeps the state flags that go with it.
 * touchesBegan starts tracking, and the later touch methods act only while it lasts, otherwise
 * handing the touch to View. State setters return early when nothing changes, so stateDidChange
 * runs only on a real change.
 */
#include "platform/ui/Control.h"

#include "platform/ui/Touch.h"

namespace kit {

Control::Control() : Control(Rect{}) {}

Control::Control(const Rect& frame) : View(frame) {}

Control::ActionId Control::addTarget(Action action, ControlEvents events) {
    // An empty action still uses up an id but is not stored, so removing that id later does
    // nothing. Ids are not reused, even after removeAllTargets.
    const ActionId id = nextId_++;
    if (action) {
        targets_.push_back({id, std::move(action), events});
    }
    return id;
}

void Control::removeTarget(ActionId id) {
    std::erase_if(targets_, [id](const Target& t) { return t.id == id; });
}

void Control::removeAllTargets() {
    targets_.clear();
}

void Control::sendActionsForControlEvents(ControlEvents events) {
    // The control stays alive while its actions run, even if one of them lets go of it.
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    // The matching actions are copied out first, so an action may add or remove targets without
    // disturbing the loop. One removed during the send still runs this time, and one added waits
    // for the next. A target registered for several of the sent events runs once.
    std::vector<Action> actions;
    for (const Target& target : targets_) {
        if (intersects(target.events, events)) {
            actions.push_back(target.action);
        }
    }
    for (const Action& action : actions) {
        action(*this);
    }
}

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (!enabled_) {
        // Disabling in the middle of a touch ends tracking without sending TouchCancel. The flag
        // is cleared directly so that stateDidChange runs once for the whole change.
        highlighted_ = false;
        tracking_ = false;
    }
    stateDidChange();
    setNeedsDisplay();
}

void Control::setSelected(bool selected) {
    if (selected == selected_) {
        return;
    }
    selected_ = selected;
    stateDidChange();
    setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) {
        return;
    }
    highlighted_ = highlighted;
    stateDidChange();
    setNeedsDisplay();
}

ControlState Control::state() const {
    ControlState state = ControlState::Normal;
    if (highlighted_) {
        state = state | ControlState::Highlighted;
    }
    if (!enabled_) {
        state = state | ControlState::Disabled;
    }
    if (selected_) {
        state = state | ControlState::Selected;
    }
    return state;
}

void Control::setContentHorizontalAlignment(ControlContentHorizontalAlignment alignment) {
    if (alignment == horizontalAlignment_) {
        return;
    }
    horizontalAlignment_ = alignment;
    stateDidChange();
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ControlContentVerticalAlignment alignment) {
    if (alignment == verticalAlignment_) {
        return;
    }
    verticalAlignment_ = alignment;
    stateDidChange();
    setNeedsLayout();
}

bool Control::isInsideForTracking(Point point) const {
    // Negative insets grow the rectangle: for bounds of 100 by 40 at the origin, (-60, 20) still
    // counts as inside and (-80, 20) does not.
    return bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(point);
}

// Tracking.

void Control::touchesBegan(const TouchSet& touches, const Event& event) {
    if (!enabled_) {
        View::touchesBegan(touches, event);
        return;
    }
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvents::TouchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
    if (!tracking_) {
        View::touchesMoved(touches, event);
        return;
    }
    touchInside_ = isInsideForTracking(touches.front()->locationInView(this));
    setHighlighted(touchInside_);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!tracking_) {
        View::touchesEnded(touches, event);
        return;
    }
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    touchInside_ = isInsideForTracking(touches.front()->locationInView(this));
    // Tracking and highlight are cleared before the actions run, so an action sees the control at
    // rest, while isTouchInside still tells where the touch lifted.
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(touchInside_ ? ControlEvents::TouchUpInside : ControlEvents::TouchUpOutside);
}

void Control::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (!tracking_) {
        View::touchesCancelled(touches, event);
        return;
    }
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvents::TouchCancel);
}

}  // namespace kit
