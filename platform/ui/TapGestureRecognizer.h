#pragma once

#include "platform/core/TimerHandle.h"
#include "platform/graphics/Point.h"
#include "platform/ui/GestureRecognizer.h"

namespace kit {

// A discrete tap: one finger down and up without moving more than 10 points, as many times as
// required; each further tap must begin within 0.35 seconds of the last one ending.
class TapGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kAllowableMovement = 10;
    static constexpr double kMaximumTapInterval = 0.35;

    using GestureRecognizer::GestureRecognizer;

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
    void reset() override;

private:
    int tapsRequired_ = 1;
    int taps_ = 0;
    Point start_;
    ScopedTimer nextTapTimer_;
};

}  // namespace kit
