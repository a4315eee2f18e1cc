#pragma once

#include "platform/core/DateFormatter.h"
#include "platform/core/TimerHandle.h"
#include "platform/ui/StatusBarStyle.h"
#include "platform/ui/View.h"

#include <string>

namespace kit {

// The phone's status bar, drawn over the top 20 points of the window: the signal on the left, the
// time of the runtime's clock in the middle and the battery on the right, dark or light by the
// style. It takes no touches. The time moves on at every minute while the bar is in a window.
// Main thread only.
class StatusBar : public View {
public:
    static constexpr double kHeight = 20;

    // A bar across the top of the main screen.
    StatusBar();

    StatusBarStyle style() const { return style_; }
    void setStyle(StatusBarStyle style);
    // The time shown, "HH:mm" in the device's time zone.
    const std::string& timeText() const { return time_; }
    // The colour of what the bar draws for a style.
    static Color contentColor(StatusBarStyle style);

    void draw(GraphicsContext& context, const Rect& rect) override;
    void didMoveToWindow() override;

private:
    void updateTime();

    StatusBarStyle style_ = StatusBarStyle::Default;
    DateFormatter formatter_;
    std::string time_;
    ScopedTimer minuteTimer_;
};

}  // namespace kit
