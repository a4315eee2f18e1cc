#pragma once

namespace kit {

// A device-RGB colour (r, g, b, a) with straight, not premultiplied, alpha; components run from 0
// to 1.
// The named colours are the platform's.
struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;

    constexpr Color() = default;
    constexpr Color(double red_, double green_, double blue_, double alpha_ = 1)
        : r(red_), g(green_), b(blue_), a(alpha_) {}

    static constexpr Color white(double alpha = 1) { return {1, 1, 1, alpha}; }
    static constexpr Color black(double alpha = 1) { return {0, 0, 0, alpha}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // A grey of the given level (0 black, 1 white).
    static constexpr Color withWhite(double level, double alpha = 1) { return {level, level, level, alpha}; }
    static constexpr Color darkGray() { return withWhite(1.0 / 3); }
    static constexpr Color gray() { return withWhite(0.5); }
    static constexpr Color lightGray() { return withWhite(2.0 / 3); }
    static constexpr Color red() { return {1, 0, 0}; }
    static constexpr Color green() { return {0, 1, 0}; }
    static constexpr Color blue() { return {0, 0, 1}; }
    static constexpr Color cyan() { return {0, 1, 1}; }
    static constexpr Color yellow() { return {1, 1, 0}; }
    static constexpr Color magenta() { return {1, 0, 1}; }
    static constexpr Color orange() { return {1, 0.5, 0}; }
    static constexpr Color purple() { return {0.5, 0, 0.5}; }
    static constexpr Color brown() { return {0.6, 0.4, 0.2}; }
    // The system tint (buttons and links).
    static constexpr Color systemBlue() { return {0, 122.0 / 255, 1}; }

    // Hue, saturation and brightness from 0 to 1 (hue wraps around).
    static Color fromHSB(double hue, double saturation, double brightness, double alpha = 1);

    constexpr Color withAlpha(double alpha) const { return {r, g, b, alpha}; }

    // Fully transparent (alpha 0), whatever the colour components.
    constexpr bool isClear() const { return a <= 0; }

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace kit
