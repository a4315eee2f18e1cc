#pragma once

namespace kit {

enum class GestureState {
    Possible,   // watching touches, nothing recognized yet
    Began,      // a continuous gesture started
    Changed,    // a continuous gesture moved on
    Ended,      // a continuous gesture ended, or a discrete one was recognized
    Cancelled,  // a continuous gesture was cancelled
    Failed,     // the touches are not this gesture
};

}  // namespace kit
