#pragma once

#include <functional>
#include <memory>

namespace kit {

// A callback at every frame (60 per second) of the main loop, in the frame step before the
// animations are sampled, for drawing that follows the screen's refresh. Keep the link in a
// std::shared_ptr: the frames hold it weakly, so a link that goes away stops. A running link keeps
// the frames coming; a paused or invalidated one costs nothing. Main thread only.
class DisplayLink : public std::enable_shared_from_this<DisplayLink> {
public:
    using Callback = std::function<void(DisplayLink&)>;

    static constexpr double kFrameDuration = 1.0 / 60;

    explicit DisplayLink(Callback callback);
    static std::shared_ptr<DisplayLink> create(Callback callback);

    // Starts the callbacks on the main loop's frames. Does nothing once invalidated.
    void addToRunLoop();
    // Stops the callbacks for good.
    void invalidate();
    bool isValid() const { return valid_; }
    bool isPaused() const { return paused_; }
    void setPaused(bool paused);

    // The media time of the frame being handled (AnimationEngine::currentMediaTime), the time
    // between frames, and when the next frame is due.
    double timestamp() const { return timestamp_; }
    double duration() const { return kFrameDuration; }
    double targetTimestamp() const { return timestamp_ + kFrameDuration; }

    // For the engine: whether the link wants frames, and one frame.
    bool wantsFrames() const { return added_ && valid_ && !paused_; }
    void fire(double timestamp);

private:
    Callback callback_;
    double timestamp_ = 0;
    bool added_ = false;
    bool valid_ = true;
    bool paused_ = false;
};

}  // namespace kit
