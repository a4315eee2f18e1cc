#pragma once

#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kit {

// The states a control shows, combined with |; Normal is none of them. Values are the platform's.
enum class ControlState : unsigned {
    Normal = 0,
    Highlighted = 1u << 0,
    Disabled = 1u << 1,
    Selected = 1u << 2,
};

constexpr ControlState operator|(ControlState a, ControlState b) {
    return static_cast<ControlState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr ControlState operator&(ControlState a, ControlState b) {
    return static_cast<ControlState>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}

// The events a control sends actions for, combined with |. Values are the platform's.
enum class ControlEvents : unsigned {
    TouchDown = 1u << 0,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
    AllEvents = 0xFFFFFFFFu,
};

constexpr ControlEvents operator|(ControlEvents a, ControlEvents b) {
    return static_cast<ControlEvents>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool intersects(ControlEvents a, ControlEvents b) {
    return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

enum class ControlContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ControlContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that turns touches into actions: target-action per event, and the highlighted,
// selected and enabled states. A touch that comes down sends TouchDown and highlights the
// control; while it moves the highlight follows whether it is inside (the bounds grown by 70
// points, as the platform allows a finger to stray); when it lifts the control sends
// TouchUpInside or TouchUpOutside, and TouchCancel when the touch is cancelled. A disabled control
// passes its touches on to the next responder. Main thread only.
class Control : public View {
public:
    static constexpr double kTouchSlop = 70;

    using Action = std::function<void(Control& sender)>;
    using ActionId = std::uint64_t;

    Control();
    explicit Control(const Rect& frame);

    // Actions run in the order they were added; the id removes one.
    ActionId addTarget(Action action, ControlEvents events);
    void removeTarget(ActionId id);
    void removeAllTargets();
    // Runs the actions registered for any of the events.
    void sendActionsForControlEvents(ControlEvents events);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    ControlState state() const;
    bool isTracking() const { return tracking_; }
    // Whether the tracked touch is inside the control.
    bool isTouchInside() const { return touchInside_; }

    ControlContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ControlContentHorizontalAlignment alignment);
    ControlContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(ControlContentVerticalAlignment alignment);

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
    // Called after the highlighted, selected or enabled state (or a content alignment) changed.
    virtual void stateDidChange() {}
    // Whether a touch at the point (in the control's coordinates) counts as inside.
    virtual bool isInsideForTracking(Point point) const;

private:
    struct Target {
        ActionId id;
        Action action;
        ControlEvents events;
    };

    std::vector<Target> targets_;
    ActionId nextId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    ControlContentHorizontalAlignment horizontalAlignment_ = ControlContentHorizontalAlignment::Center;
    ControlContentVerticalAlignment verticalAlignment_ = ControlContentVerticalAlignment::Center;
};

}  // namespace kit
