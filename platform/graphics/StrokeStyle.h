#pragma once

#include <vector>

namespace kit {

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

// How a path is stroked. The defaults are the platform's: 1 point wide, butt caps, miter joins
// with a limit of 10, no dashes. A dash pattern lists on and off lengths in turn; the phase shifts
// where the pattern starts. Each subpath starts the pattern afresh.
struct StrokeStyle {
    double lineWidth = 1;
    LineCap lineCap = LineCap::Butt;
    LineJoin lineJoin = LineJoin::Miter;
    double miterLimit = 10;
    std::vector<double> dashPattern;
    double dashPhase = 0;

    friend bool operator==(const StrokeStyle&, const StrokeStyle&) = default;
};

}  // namespace kit
