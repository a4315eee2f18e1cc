#pragma once

#include "platform/graphics/Point.h"
#include "platform/ui/TouchPhase.h"

#include <memory>
#include <vector>

namespace kit {

class GestureRecognizer;
class View;
class Window;

// One finger on the screen from the moment it comes down until it lifts or is cancelled. The
// event source (PointerInput) moves it; the window fills in the view it began on (by
// hit-testing) and the gesture recognizers that watch it. The view is held strongly while the
// touch lasts, as the platform does. Main thread only.
class Touch {
public:
    Touch(Window& window, Point location, double timestamp, int tapCount);

    TouchPhase phase() const { return phase_; }
    // Seconds on the runtime clock.
    double timestamp() const { return timestamp_; }
    // 1 for a single tap, 2 for the second of a double tap...
    int tapCount() const { return tapCount_; }
    // The view the touch began on; null when it began outside every view.
    const std::shared_ptr<View>& view() const { return view_; }
    Window& window() const { return *window_; }
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // The location in a view's coordinates; a null view means the window's.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;

    // For the event source: the next phase at a new location.
    void update(TouchPhase phase, Point location, double timestamp);

private:
    friend class Window;
    friend class GestureRecognizer;

    Window* window_;
    TouchPhase phase_ = TouchPhase::Began;
    Point location_;
    Point previousLocation_;
    double timestamp_;
    int tapCount_;
    std::shared_ptr<View> view_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    // The view got touchesBegan / was told the touch is cancelled (a gesture took it over).
    bool beganInView_ = false;
    bool cancelledInView_ = false;
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

}  // namespace kit
