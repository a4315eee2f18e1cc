/*
 * Names the stages of a touch, which starts out as Began.
 */
#pragma once

namespace kit {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

}  // namespace kit
