/*
 * Pairs one begin on a window with one end; the weak pointer doubles as the record that an end is
 * still owed.
 */
#include "platform/ui/IgnoringInteractionEvents.h"

#include "platform/ui/Window.h"

#include <utility>

namespace kit {

IgnoringInteractionEvents::IgnoringInteractionEvents(Window* window) {
    if (!window) return;
    const std::shared_ptr<Responder> held = window->weak_from_this().lock();
    if (!held) return;
    window_ = std::static_pointer_cast<Window>(held);
    window->beginIgnoringInteractionEvents();
}

IgnoringInteractionEvents& IgnoringInteractionEvents::operator=(IgnoringInteractionEvents&& other) noexcept {
    if (this != &other) {
        reset();
        window_ = std::exchange(other.window_, {});
    }
    return *this;
}

void IgnoringInteractionEvents::reset() {
    // Emptied before the end call, so a second reset finds nothing to end.
    if (const auto window = std::exchange(window_, {}).lock()) window->endIgnoringInteractionEvents();
}

}  // namespace kit
