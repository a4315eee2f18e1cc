#pragma once

#include "platform/layers/TimingFunction.h"

#include <optional>

namespace kit {

// The platform's transactions: settings that apply to the layer changes and animations made
// between begin() and commit(), nested as calls nest. Outside any begin() the settings apply to
// the implicit transaction, which ends with the current pass of the main loop.
//
// - animationDuration: the duration given to animations added with a duration of 0 and to
//   implicit animations (0.25 s when no enclosing transaction sets one);
// - animationTimingFunction: the pace of implicit animations (the default curve when unset);
// - disableActions: layer changes make no implicit or view-block animation.
//
// Animations start when they are added; committing only ends the settings' scope. Main thread.
class Transaction {
public:
    static constexpr double kDefaultAnimationDuration = 0.25;

    static void begin();
    // Ends the innermost begin(); without one, nothing happens.
    static void commit();

    static double animationDuration();
    static void setAnimationDuration(double seconds);
    static std::optional<TimingFunction> animationTimingFunction();
    static void setAnimationTimingFunction(std::optional<TimingFunction> function);
    static bool disableActions();
    static void setDisableActions(bool disable);
};

}  // namespace kit
