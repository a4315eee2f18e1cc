/*
 * Runs a callback on the animation engine's frames: the link is handed over once as a weak
 * reference, and pausing or invalidating only changes state that fire() checks before it calls
 * back.
 */
#include "platform/layers/DisplayLink.h"

#include "platform/layers/AnimationEngine.h"

namespace kit {

DisplayLink::DisplayLink(Callback callback) : callback_(std::move(callback)) {}

std::shared_ptr<DisplayLink> DisplayLink::create(Callback callback) {
    return std::make_shared<DisplayLink>(std::move(callback));
}

void DisplayLink::addToRunLoop() {
    if (!valid_ || added_) {
        return;
    }
    // Stays set for the link's life, so a second call cannot register it twice.
    added_ = true;
    AnimationEngine::shared().addDisplayLink(weak_from_this());
}

void DisplayLink::invalidate() {
    valid_ = false;
    callback_ = nullptr;
}

void DisplayLink::setPaused(bool paused) {
    if (paused_ == paused) {
        return;
    }
    paused_ = paused;
    if (!paused_ && added_ && valid_) {
        AnimationEngine::shared().displayLinkDidResume();
    }
}

void DisplayLink::fire(double timestamp) {
    if (!wantsFrames() || !callback_) {
        return;
    }
    // Set before the callback runs, so that timestamp() and targetTimestamp() answer for this
    // frame inside it.
    timestamp_ = timestamp;
    // The callback may invalidate the link (and drop its own captures): keep it alive meanwhile.
    const Callback callback = callback_;
    callback(*this);
}

}  // namespace kit
