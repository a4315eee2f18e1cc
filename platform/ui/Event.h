#pragma once

#include "platform/ui/Touch.h"

namespace kit {

// A touch event: the touches that take part in it at one instant.
class Event {
public:
    Event(double timestamp, TouchSet touches) : timestamp_(timestamp), touches_(std::move(touches)) {}

    double timestamp() const { return timestamp_; }
    const TouchSet& allTouches() const { return touches_; }
    // The touches that began on the view.
    TouchSet touchesForView(const View* view) const;
    // The touches the recognizer watches.
    TouchSet touchesForGestureRecognizer(const GestureRecognizer* recognizer) const;

private:
    double timestamp_;
    TouchSet touches_;
};

}  // namespace kit
