#pragma once

#include "platform/graphics/Point.h"
#include "platform/ui/PanGestureRecognizer.h"

namespace kit {

// A drag that starts at the left edge of its view: the finger must come down within kEdgeWidth
// points of the view's left side and move more sideways than up or down; the rest is a pan.
class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
public:
    static constexpr double kEdgeWidth = 20;

    using PanGestureRecognizer::PanGestureRecognizer;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;

protected:
    void reset() override;

private:
    Point start_;  // window coordinates
};

}  // namespace kit
