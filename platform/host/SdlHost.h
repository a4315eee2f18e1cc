#pragma once

#include "platform/core/TimerHandle.h"
#include "platform/host/Host.h"

#include <memory>

union SDL_Event;

namespace kit {

// The screen in an SDL2 desktop window: the main screen's points drawn at its scale, shown as
// large as fits the display (letterboxed when the window is resized). The left mouse button is one
// finger. Two fingers pinch where the mouse points: with the wheel (each notch moves them
// kWheelStep further apart or closer; they lift kWheelPinchEnd after the last notch), or with
// Ctrl held while the left button goes down (one finger follows the mouse, the other mirrors it
// about where the button went down). Typed and input-method text and the keys return, tab,
// escape, backspace and the arrows go to the first responder; minimising and restoring the window
// move the app to the background and back. The window is updated only with the areas the
// Compositor redrew.
class SdlHost final : public Host {
public:
    // The distance of a pinch's fingers when they come down, in points.
    static constexpr double kPinchSpan = 100;
    static constexpr double kWheelStep = 1.1;
    static constexpr double kWheelPinchEnd = 0.25;  // seconds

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
    void setInterfaceOrientation(InterfaceOrientation orientation) override;

private:
    struct Sdl;

    SdlHost(std::shared_ptr<Window> window, RunLoop& loop, const Clock& clock, const HostOptions& options,
            std::unique_ptr<Sdl> sdl);
    // Shows the texture again (after exposure or a resize).
    void show();
    Point toScreen(int x, int y) const;
    bool landscape_ = false;
    void mouseDown(Point location);
    void mouseMoved(Point location);
    void mouseUp(Point location);
    void wheel(int notches);
    // Lifts the fingers of a pinch where they are.
    void endPinch();

    enum class Pinch { None, Wheel, Drag };

    std::unique_ptr<Sdl> sdl_;
    ScopedTimer pump_;
    Point mouse_;
    Pinch pinch_ = Pinch::None;
    Point pinchCenter_;
    Point pinchStart_;    // where the mouse went down, for a Ctrl+drag
    double wheelSpan_ = kPinchSpan;
    Point fingers_[2];
    ScopedTimer wheelEnd_;
    int presentCount_ = 0;
};

}  // namespace kit
