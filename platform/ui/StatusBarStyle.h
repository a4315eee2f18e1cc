#pragma once

namespace kit {

// How the status bar draws its content, with the platform's values: dark on a light screen, or
// light on a dark one.
enum class StatusBarStyle { Default = 0, LightContent = 1 };

}  // namespace kit
