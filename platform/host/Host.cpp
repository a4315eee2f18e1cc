/*
 * Ties a window to a compositor, a pointer and the run loop, and offers the calls that feed input
 * in and read the screen out. Construction wires the compositor's callbacks and attaches it to the
 * loop; redrawn areas then reach the virtual present(), and frame timings go to the log if one was
 * opened. A run either keeps the loop going until quit() or settles once, writes a snapshot and
 * returns.
 */
#include "platform/host/Host.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/host/FrameLog.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/SdlHost.h"
#include "platform/layers/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <string_view>

namespace kit {

Host::Host(std::shared_ptr<Window> window, RunLoop& loop, const Clock& clock, HostOptions options)
    : window_(std::move(window)),
      loop_(loop),
      options_(std::move(options)),
      compositor_(window_->layerPtr(), Screen::mainScreen().bounds().size, Screen::mainScreen().scale()),
      pointer_(*window_, clock) {
    compositor_.setFrameHandler([this](const std::vector<Compositor::PixelRect>& areas) { present(areas); });
    if (options_.frameLog) {
        frameLog_ = FrameLog::create(*options_.frameLog);
        if (frameLog_) {
            // The callback holds a plain pointer; frameLog_ keeps the ownership.
            compositor_.setFrameTimer([log = frameLog_.get()](const Compositor::FrameTiming& timing) { log->record(timing); });
        } else {
            Log::line("The frame log " + options_.frameLog->string() + " could not be created; frames go unrecorded.");
        }
    }
    // Attached last, so that a frame drawn from the loop finds both callbacks already set.
    compositor_.attach(loop_);
}

Host::~Host() {
    // Members are destroyed in reverse order, so frameLog_ goes before compositor_, whose timer
    // callback points to it. Detaching here comes before either is gone.
    compositor_.detach();
}

std::unique_ptr<Host> Host::create(std::shared_ptr<Window> window, const HostOptions& options) {
    Runtime& runtime = Runtime::current();
    if (!options.headless) {
        // The window is not moved here, because the headless fallback below still needs it when
        // open() returns null.
        if (auto host = SdlHost::open(window, runtime.mainLoop(), runtime.clock(), options)) {
            return host;
        }
        Log::line("No display could be opened; running without a window.");
    }
    return std::make_unique<HeadlessHost>(std::move(window), runtime.mainLoop(), runtime.clock(), options);
}

int Host::run() {
    if (options_.snapshotPath) {
        return writeSnapshot(*options_.snapshotPath) ? 0 : 1;
    }
    loop_.run();
    return 0;
}

void Host::quit() {
    loop_.quit();
}

void Host::settle() {
    // Due work runs first because it may change what the layers show; the explicit frame then
    // draws the result.
    loop_.runUntilIdle();
    compositor_.renderFrame();
}

ImagePtr Host::snapshot() {
    settle();
    return compositor_.snapshot();
}

bool Host::writeSnapshot(const std::filesystem::path& file) {
    const ImagePtr image = snapshot();
    // A missing image and a failed encoding both leave png empty, so the one check below covers
    // both.
    const auto png = image ? image->pngData() : std::nullopt;
    if (!png) {
        Log::line("The screen could not be encoded as PNG.");
        return false;
    }
    // This is a view into png's buffer, not a copy, so png has to outlive the write.
    const std::string_view bytes(reinterpret_cast<const char*>(png->data()), png->size());
    if (!Files::writeAtomically(file, bytes)) {
        Log::line("The screen snapshot could not be written to " + file.string());
        return false;
    }
    return true;
}

void Host::insertText(const std::string& text) {
    // The responder is looked up on every call, so input follows a change of first responder.
    if (Responder* responder = window_->firstResponder()) {
        responder->insertText(text);
    }
}

void Host::deleteBackward() {
    if (Responder* responder = window_->firstResponder()) {
        responder->deleteBackward();
    }
}

void Host::setMarkedText(const std::string& text) {
    if (Responder* responder = window_->firstResponder()) {
        responder->setMarkedText(text);
    }
}

void Host::pressKey(Key key, KeyModifiers modifiers) {
    if (Responder* responder = window_->firstResponder()) {
        responder->keyPressed(key, modifiers);
    }
}

void Host::setLifecycleHandler(std::function<void(bool foreground)> handler) {
    lifecycleHandler_ = std::move(handler);
}

void Host::present(const std::vector<Compositor::PixelRect>&) {}

void Host::lifecycleChanged(bool foreground) {
    if (lifecycleHandler_) {
        lifecycleHandler_(foreground);
    }
}

}  // namespace kit
