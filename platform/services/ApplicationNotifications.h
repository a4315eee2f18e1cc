#pragma once

namespace kit {

// The names of the application's life-cycle notifications, posted on the main thread through the
// runtime's notification centre with no sender, as the application goes to the background and
// comes back. Whoever runs the application (the host's minimise and restore) posts them; any
// part of the client may observe them.
inline constexpr const char* kApplicationDidEnterBackgroundNotification =
    "ApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "ApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationDidBecomeActiveNotification =
    "ApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillResignActiveNotification =
    "ApplicationWillResignActiveNotification";

}  // namespace kit
