#pragma once

#include "platform/graphics/Point.h"
#include "platform/ui/GestureRecognizer.h"

namespace kit {

// A continuous drag: it begins once the finger has moved 10 points from where it came down,
// changes with every move and ends when the finger lifts. The translation is measured from where
// the finger came down (or from where setTranslation put it).
class PanGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kHysteresis = 10;

    using GestureRecognizer::GestureRecognizer;

    // The finger's movement in a view's coordinates (null: the window's).
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second in a view's coordinates, from the last two moves.
    Point velocityInView(const View* view) const;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
    void reset() override;

private:
    // A window-space vector in a view's coordinates.
    static Point vectorInView(Point vector, const View* view);

    Point origin_;     // window coordinates
    Point current_;    // window coordinates
    Point velocity_;   // window points per second
    double lastTime_ = 0;
};

}  // namespace kit
