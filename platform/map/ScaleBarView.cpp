/*
 * Picks a round ground distance that fits the bar's maximum width and draws it to scale with a
 * label. setMetersPerPoint derives both length and text and asks for a redraw when either changes;
 * draw then uses those stored values.
 */
#include "platform/map/ScaleBarView.h"

#include "platform/core/Text.h"
#include "platform/graphics/GraphicsContext.h"

#include <cmath>

namespace kit {

ScaleBarView::ScaleBarView() : View(Rect(0, 0, kMaxWidth + 4, kHeight)) { setUserInteractionEnabled(false); }

// For 350 the power is 100; 500 is too long, so 200 is returned. Zero, negative, NaN and infinite
// input give 0.
double ScaleBarView::roundDistance(double maxMeters) {
    if (!(maxMeters > 0) || !std::isfinite(maxMeters)) return 0;
    const double power = std::pow(10, std::floor(std::log10(maxMeters)));
    for (const double step : {5.0, 2.0, 1.0}) {
        if (step * power <= maxMeters) return step * power;
    }
    return power;
}

std::string ScaleBarView::distanceText(double meters) {
    if (meters >= 1000) return kit::format("%g公里", meters / 1000);
    return kit::format("%g米", meters);
}

void ScaleBarView::setMetersPerPoint(double metersPerPoint) {
    const double meters = roundDistance(metersPerPoint * kMaxWidth);
    // At 3 metres per point, 240 metres fit, 200 is chosen and the bar is 66.7 long.
    const double width = metersPerPoint > 0 ? meters / metersPerPoint : 0;
    std::string text = meters > 0 ? distanceText(meters) : std::string();
    if (width == barWidth_ && text == text_) return;
    barWidth_ = width;
    text_ = std::move(text);
    setNeedsDisplay();
}

void ScaleBarView::draw(GraphicsContext& context, const Rect&) {
    if (barWidth_ <= 0) return;
    TextStyle style;
    style.font = Font::systemFont(10);
    style.color = Color::withWhite(0.2);
    context.drawText(text_, Rect(2, 0, kMaxWidth + 2, 13), style);
    context.setFillColor(Color::withWhite(0.2));
    const double y = kHeight - 4;
    context.fillRect(Rect(2, y, barWidth_, 2));
    // The end ticks are 2 wide and centred on the bar's ends.
    context.fillRect(Rect(1, y - 4, 2, 6));
    context.fillRect(Rect(1 + barWidth_, y - 4, 2, 6));
}

}  // namespace kit
