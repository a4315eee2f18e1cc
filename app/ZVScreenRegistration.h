#pragma once

// The screens that others make from their class names (the tabs, the plus menu, the side menu),
// registered in the shared kit::ViewControllerRegistry, each with the hooks by which it reaches the
// application delegate. Called once at start, before the first sign-in; calling it again registers
// the same again.
namespace ZVScreenRegistration {

void registerScreens();

}  // namespace ZVScreenRegistration
