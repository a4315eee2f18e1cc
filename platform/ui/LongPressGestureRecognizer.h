#pragma once

#include "platform/core/TimerHandle.h"
#include "platform/graphics/Point.h"
#include "platform/ui/GestureRecognizer.h"

namespace kit {

// A continuous press: it begins once a finger has stayed down for the minimum duration (0.5 s)
// without moving more than the allowable movement (10 points), changes as the finger moves and
// ends when it lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
    void reset() override;

private:
    double minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10;
    Point start_;
    ScopedTimer pressTimer_;
};

}  // namespace kit
