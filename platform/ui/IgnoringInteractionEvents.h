#pragma once

#include <memory>

namespace kit {

class Window;

// Keeps a window from taking new touches while it lives: Window::beginIgnoringInteractionEvents
// when made, the matching end once when it is reset, assigned over or destroyed, whichever comes
// first. It holds the window weakly, so a window that went first is left alone. Screen transitions
// keep one for as long as they run. Movable, not copyable. Main thread only.
class IgnoringInteractionEvents {
public:
    IgnoringInteractionEvents() = default;
    // A null window, or one not held in a std::shared_ptr, is not touched.
    explicit IgnoringInteractionEvents(Window* window);
    ~IgnoringInteractionEvents() { reset(); }
    IgnoringInteractionEvents(IgnoringInteractionEvents&& other) noexcept = default;
    IgnoringInteractionEvents& operator=(IgnoringInteractionEvents&& other) noexcept;
    IgnoringInteractionEvents(const IgnoringInteractionEvents&) = delete;
    IgnoringInteractionEvents& operator=(const IgnoringInteractionEvents&) = delete;

    // Ends the window's ignoring now, once.
    void reset();
    bool isActive() const { return !window_.expired(); }

private:
    std::weak_ptr<Window> window_;
};

}  // namespace kit
