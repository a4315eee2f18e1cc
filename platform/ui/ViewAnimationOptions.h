#pragma once

namespace kit {

// Options of a view animation block, combined with |, with the platform's values. One curve at
// most; ease-in-out when none is given.
enum class ViewAnimationOptions : unsigned {
    None = 0,
    // Touches reach the animated views while the animation runs (by default they pass them by).
    AllowUserInteraction = 1u << 1,
    // A property that is already animating starts from what is on the screen, instead of from
    // its model value (where the running animation was heading).
    BeginFromCurrentState = 1u << 2,
    // Inside another block: use this block's own duration and curve rather than the outer ones.
    OverrideInheritedDuration = 1u << 5,
    OverrideInheritedCurve = 1u << 6,

    CurveEaseInOut = 0u << 16,
    CurveEaseIn = 1u << 16,
    CurveEaseOut = 2u << 16,
    CurveLinear = 3u << 16,
};

constexpr ViewAnimationOptions operator|(ViewAnimationOptions a, ViewAnimationOptions b) {
    return static_cast<ViewAnimationOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

constexpr ViewAnimationOptions operator&(ViewAnimationOptions a, ViewAnimationOptions b) {
    return static_cast<ViewAnimationOptions>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}

// Whether a flag (not a curve) is set.
constexpr bool hasOption(ViewAnimationOptions options, ViewAnimationOptions flag) {
    return (options & flag) == flag && flag != ViewAnimationOptions::None;
}

// The curve of the options.
constexpr ViewAnimationOptions curveOf(ViewAnimationOptions options) {
    return options & static_cast<ViewAnimationOptions>(3u << 16);
}

}  // namespace kit
