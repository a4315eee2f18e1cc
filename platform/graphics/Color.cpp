/*
 * Turns hue, saturation and brightness into red, green and blue by splitting the hue circle into
 * six sectors, and passes alpha through unclamped.
 */
#include "platform/graphics/Color.h"

#include <algorithm>
#include <cmath>

namespace kit {

Color Color::fromHSB(double hue, double saturation, double brightness, double alpha) {
    const double s = std::clamp(saturation, 0.0, 1.0);
    const double v = std::clamp(brightness, 0.0, 1.0);
    // fmod keeps the sign, so a hue of -0.25 stays -0.25 until the addition makes it 0.75.
    double h = std::fmod(hue, 1.0);
    if (h < 0) {
        h += 1.0;
    }
    h *= 6;
    // A tiny negative hue rounds to 1.0 when wrapped, making h 6.
    const int sector = std::min(static_cast<int>(h), 5);
    const double f = h - sector;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p, alpha};
        case 1: return {q, v, p, alpha};
        case 2: return {p, v, t, alpha};
        case 3: return {p, q, v, alpha};
        case 4: return {t, p, v, alpha};
        default: return {v, p, q, alpha};
    }
}

}  // namespace kit
