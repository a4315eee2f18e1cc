#pragma once

// The screens that others make from their class names (the tabs, the plus menu, the side menu),
// registered in the shared kit::ViewControllerRegistry. A class that the client does not have yet
// is answered by a ZVPendingScreen standing in for it. Called once at start, before the first
// sign-in; calling it again registers the same again.
namespace ZVScreenRegistration {

void registerScreens();

}  // namespace ZVScreenRegistration
