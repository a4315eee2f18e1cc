#pragma once

#include "platform/ui/View.h"

#include <string>

namespace kit {

// The map's scale: a bar of a round ground distance ("200米", "1公里") at most kMaxWidth long,
// with the distance written above it.
class ScaleBarView : public View {
public:
    static constexpr double kMaxWidth = 80;
    static constexpr double kHeight = 24;

    ScaleBarView();

    // Sets the bar for that many metres per point.
    void setMetersPerPoint(double metersPerPoint);

    double barWidth() const { return barWidth_; }
    const std::string& text() const { return text_; }

    // The longest round distance (1, 2 or 5 times a power of ten metres) within `maxMeters`.
    static double roundDistance(double maxMeters);
    static std::string distanceText(double meters);

    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    double barWidth_ = 0;
    std::string text_;
};

}  // namespace kit
