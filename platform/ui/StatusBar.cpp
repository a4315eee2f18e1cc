/*
 * Draws the bar from two pieces of state, style_ and time_, and asks for a new drawing only when
 * one of them really changes. Entering a window starts a timer that first waits for the full
 * minute and then repeats; leaving the window stops it.
 */
#include "platform/ui/StatusBar.h"

#include "platform/core/Runtime.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextStyle.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace kit {

namespace {

constexpr double kTimeFontSize = 12;
constexpr double kDotSize = 5.5;
constexpr double kDotSpacing = 1.5;
constexpr int kDots = 5;
constexpr double kStatusMargin = 6;
constexpr Size kBatterySize{24, 10};

// Without a runtime the clock reads 0, so the bar can still be built and has a text to show.
double clockSeconds() {
    return Runtime::exists() ? Runtime::current().clock().secondsSince1970() : 0;
}

}  // namespace

StatusBar::StatusBar()
    : View(Rect{0, 0, Screen::mainScreen().bounds().size.width, kHeight}), formatter_("HH:mm") {
    setUserInteractionEnabled(false);
    updateTime();
}

Color StatusBar::contentColor(StatusBarStyle style) {
    return style == StatusBarStyle::LightContent ? Color::white() : Color::black();
}

void StatusBar::setStyle(StatusBarStyle style) {
    if (style == style_) {
        return;
    }
    style_ = style;
    setNeedsDisplay();
}

void StatusBar::updateTime() {
    std::string text = formatter_.format(Date::fromTimeInterval(clockSeconds()));
    if (text != time_) {
        time_ = std::move(text);
        setNeedsDisplay();
    }
}

// Called on entering and on leaving a window. The old timer is cancelled first in both cases, so a
// move from one window to another never leaves two running.
void StatusBar::didMoveToWindow() {
    minuteTimer_.cancel();
    if (!window() || !Runtime::exists()) {
        return;
    }
    // The text may have grown old while the bar was outside a window.
    updateTime();
    // At the next full minute, then every minute.
    const double untilNextMinute = 60 - std::fmod(clockSeconds(), 60);
    const std::weak_ptr<Responder> weak = weak_from_this();
    RunLoop& loop = Runtime::current().mainLoop();
    // At 130 seconds the remainder is 10, so the wait is 50; exactly on a minute it is the full
    // 60. The weak pointer keeps the timer from holding the bar alive.
    minuteTimer_ = ScopedTimer(loop.postAfter(seconds(untilNextMinute), [weak, &loop] {
        const auto bar = std::static_pointer_cast<StatusBar>(weak.lock());
        if (!bar) {
            return;
        }
        bar->updateTime();
        // The repeating timer takes the place of the first in minuteTimer_, so that one cancel
        // stops whichever is current.
        bar->minuteTimer_ = ScopedTimer(loop.scheduleRepeating(seconds(60), [weak] {
            if (const auto bar = std::static_pointer_cast<StatusBar>(weak.lock())) {
                bar->updateTime();
            }
        }));
    }));
}

void StatusBar::draw(GraphicsContext& context, const Rect&) {
    const Rect area = bounds();
    const Color color = contentColor(style_);
    context.setFillColor(color);
    context.setStrokeColor(color);

    // The signal: five dots.
    const double dotY = (area.size.height - kDotSize) / 2;
    // The dots step by 5.5 + 1.5 = 7 points: the first starts at 6, the last at 34.
    for (int i = 0; i < kDots; ++i) {
        context.fillEllipse({kStatusMargin + i * (kDotSize + kDotSpacing), dotY, kDotSize, kDotSize});
    }

    // The battery: an outline, its charge and the terminal.
    const Rect battery{area.size.width - kStatusMargin - kBatterySize.width - 2, (area.size.height - kBatterySize.height) / 2,
                       kBatterySize.width, kBatterySize.height};
    context.setLineWidth(1);
    // Moved in by half the line width, so that the 1 point stroke stays inside the battery's
    // rectangle.
    context.strokeRect(battery.insetBy(0.5, 0.5));
    context.fillRect(battery.insetBy(2, 2));
    // The extra 2 points in the battery's position make room for this gap of 0.5 and width of 1.5.
    // On a bar 375 wide the battery spans 343 to 367 and the terminal ends at 369, just 6 from the
    // edge.
    context.fillRect({battery.maxX() + 0.5, battery.midY() - 2, 1.5, 4});

    TextStyle style;
    style.font = Font::boldSystemFont(kTimeFontSize);
    style.color = color;
    style.alignment = TextAlignment::Center;
    style.numberOfLines = 1;
    context.drawText(time_, {0, 3, area.size.width, area.size.height - 3}, style);
}

}  // namespace kit
