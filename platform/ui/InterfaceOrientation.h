#pragma once

namespace kit {

// How the interface stands on the device. In LandscapeRight the interface's top lies along the
// right edge of the portrait screen (the device turned with its bottom edge to the right).
enum class InterfaceOrientation { Portrait, LandscapeRight };

}  // namespace kit
