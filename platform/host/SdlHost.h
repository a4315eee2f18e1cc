#pragma once

#include "platform/core/TimerHandle.h"
#include "platform/host/Host.h"

#include <memory>

union SDL_Event;

namespace kit {

// The screen in an SDL2 desktop window: 375 x 667 points drawn at scale 2, shown as large as
// fits the display (letterboxed when the window is resized). The left mouse button is one
// finger; typed and input-method text, the delete and return keys go to the first responder;
// minimising and restoring the window move the app to the background and back. The window is
// updated only with the areas the Compositor redrew.
class SdlHost final : public Host {
public:
    // Nothing when SDL cannot start its video system or make the window (no display).
    static std::unique_ptr<SdlHost> open(std::shared_ptr<Window> window, RunLoop& loop, const Clock& clock,
                                         const HostOptions& options);
    ~SdlHost() override;

    // Handles the pending SDL events; the loop does this every few milliseconds.
    void pumpEvents();
    void handleEvent(const SDL_Event& event);

    // Times the window was updated on the display (for tests).
    int presentCount() const { return presentCount_; }

protected:
    void present(const std::vector<Compositor::PixelRect>& areas) override;

private:
    struct Sdl;

    SdlHost(std::shared_ptr<Window> window, RunLoop& loop, const Clock& clock, const HostOptions& options,
            std::unique_ptr<Sdl> sdl);
    // Shows the texture again (after exposure or a resize).
    void show();
    Point toScreen(int x, int y) const;

    std::unique_ptr<Sdl> sdl_;
    ScopedTimer pump_;
    int presentCount_ = 0;
};

}  // namespace kit
