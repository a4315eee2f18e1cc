#pragma once

#include "platform/graphics/Image.h"
#include "platform/host/HostOptions.h"
#include "platform/layers/Compositor.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/Key.h"
#include "platform/ui/PointerInput.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class Clock;
class FrameLog;
class RunLoop;
class Window;

// Puts a window on a screen: the Compositor keeps the screen's bitmap up to date after every
// pass of the run loop, a pointer becomes touches and keyboard text goes to the window's first
// responder. The headless host shows nothing (tests, machines without a display); the SDL host
// shows the screen in a desktop window. Main thread only.
class Host {
public:
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // A host for the window on the current runtime's loop and clock: the SDL window, or the
    // headless screen when asked for or when no display can be opened.
    static std::unique_ptr<Host> create(std::shared_ptr<Window> window, const HostOptions& options);

    // Runs the loop until quit(); with a snapshot path, settles, writes the screen and returns.
    // Returns the process exit status.
    virtual int run();
    void quit();

    // Shows the screen turned for the interface orientation; the headless host keeps its portrait
    // picture.
    virtual void setInterfaceOrientation(InterfaceOrientation orientation) { (void)orientation; }

    // Runs the work that is due now and draws the frame.
    void settle();
    // The screen after settling.
    ImagePtr snapshot();
    // Writes snapshot() as PNG; false when it cannot be encoded or written.
    bool writeSnapshot(const std::filesystem::path& file);

    // Keyboard input for the window's first responder (nothing happens without one).
    void insertText(const std::string& text);
    void deleteBackward();
    void setMarkedText(const std::string& text);
    void pressKey(Key key, KeyModifiers modifiers = {});

    // Told false when the window is minimised (the app goes to the background) and true when it
    // is restored.
    void setLifecycleHandler(std::function<void(bool foreground)> handler);

    Window& window() const { return *window_; }
    Compositor& compositor() { return compositor_; }
    PointerInput& pointer() { return pointer_; }
    const HostOptions& options() const { return options_; }

protected:
    Host(std::shared_ptr<Window> window, RunLoop& loop, const Clock& clock, HostOptions options);

    RunLoop& loop() { return loop_; }
    // Shows redrawn areas of the screen; the headless host has nothing to show.
    virtual void present(const std::vector<Compositor::PixelRect>& areas);
    void lifecycleChanged(bool foreground);

private:
    std::shared_ptr<Window> window_;
    RunLoop& loop_;
    HostOptions options_;
    Compositor compositor_;
    PointerInput pointer_;
    std::function<void(bool)> lifecycleHandler_;
    std::unique_ptr<FrameLog> frameLog_;  // with options().frameLog
};

}  // namespace kit
