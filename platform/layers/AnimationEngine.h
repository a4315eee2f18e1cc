#pragma once

#include "platform/core/TimerHandle.h"
#include "platform/layers/AnimatableValue.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kit {

class Animation;
class DisplayLink;
class Layer;
class PresentationValues;
class RunLoop;

// Runs every animation added to a layer, on the current runtime's main loop and clock.
//
// The frame: while anything runs, a timer of the loop brings a frame 60 times a second (and at the
// instants animations begin and end). The frame step runs the display links, then samples every
// animation at one time, writing the layers' presentation values, which the renderer draws; then
// it tells delegates and completions of animations that started or stopped. The Compositor runs
// the step before layout and drawing, so a frame shows the values of its own instant. When nothing
// runs there is no timer and a step costs nothing. Under a manual clock the animations follow the
// test's clock: runFor() brings the frames, and a frame drawn at any instant shows that instant.
//
// Layers keep the model value of each property (setters write it at once; getters, layout and
// hit-testing read it); the presentation value is what the animations make of it. What happens
// when an animating property is set again:
// - set without animation: the model changes at once; running animations stay and keep playing.
//   Those with both ends given hide the new value until they end; those with an open end (only
//   from, only to or only by) head for, or start from, the new model value. When the last one
//   ends the layer shows the model value;
// - set in a view animation block (which hears of the change through the layer's delegate): the
//   new animation goes in under the property's key and so replaces the running one, whose
//   completion hears finished = false. It starts from the old model value, which is where the
//   replaced animation was heading, or from what is on the screen with the
//   begin-from-current-state option;
// - set on a layer on its own (not a view's) once it has been on the screen: an implicit
//   animation from what is shown to the new value goes in under the property's key (0.25 s on
//   the default curve, or the transaction's duration and curve), replacing one there. A layer
//   the screen has not yet taken in (made in this pass, or on no screen), a transaction that
//   disables actions, and the keys a layer subclass adds make none;
// - an animation added under a key that is in use replaces the one there (finished = false).
//
// In the background (pause) the platform drops running animations: those removed on completion
// are removed and told finished = false; those kept after completion stay. Display links and
// frames stop until resume. Main thread only.
class AnimationEngine {
public:
    // What the view animation blocks attach to their animations.
    struct Hooks {
        std::function<void(bool finished)> didStop;
        // The layer's view takes no touches while the animation runs.
        bool blocksInteraction = false;
    };

    // The main thread's engine. It drives its frames on the main loop of the runtime that exists
    // when an animation starts, and starts afresh when that runtime has gone.
    static AnimationEngine& shared();

    AnimationEngine(const AnimationEngine&) = delete;
    AnimationEngine& operator=(const AnimationEngine&) = delete;

    // The clock's monotonic time in seconds (0 without a runtime): the time base of begin times
    // and display link timestamps.
    double currentMediaTime() const;

    // Layer animations; Layer::addAnimation and its companions call these. The layer keeps a copy
    // of the animation. A duration of 0 becomes the transaction's duration; a begin time of 0
    // becomes now. An empty key adds an animation that no key reaches. A layer that is not owned
    // by a std::shared_ptr cannot be animated.
    void addAnimation(Layer& layer, const Animation& animation, const std::string& key);
    void addAnimation(Layer& layer, const Animation& animation, const std::string& key, Hooks hooks);
    void removeAnimation(Layer& layer, std::string_view key);
    void removeAllAnimations(Layer& layer);
    std::shared_ptr<const Animation> animationForKey(const Layer& layer, std::string_view key) const;
    // Keys in the order the animations were added.
    std::vector<std::string> animationKeys(const Layer& layer) const;
    bool hasAnimations(const Layer& layer) const;
    // Whether the layer is on its way somewhere as a whole: an animation on it has begun and has
    // yet to end (one that repeats forever never comes to rest and does not count), and every value
    // the animations show on it moves, turns, scales or fades it (Layer::movesAsAWhole) or is the
    // model value itself. Its subtree can then be drawn once and composited frame after frame
    // (LayerRasters).
    bool movesAsAWhole(const Layer& layer) const;
    // Whether something below the layer is on its way: an animation on a layer of its subtree
    // (not on the layer itself) has begun and has yet to end. A bitmap of the subtree made now
    // would be out of date in the next frame.
    bool movesWithin(const Layer& layer) const;

    // The value at a key path ("opacity", "transform.rotation.z") as the animations make it at
    // this instant; the model value where none runs. Nothing for an unknown key.
    std::optional<AnimatableValue> presentationValue(const Layer& layer, std::string_view keyPath) const;
    // Whether a view animation that does not allow user interaction runs on the layer.
    bool blocksInteraction(const Layer& layer) const;

    // Called by a layer before one of its animatable properties is set: makes the animation of a
    // view animation block or an implicit one, unless the transaction disables actions, and
    // brings a frame when animations of the layer depend on the model value.
    void layerWillChange(Layer& layer, std::string_view key);

    // The frame step: runs if a frame is due (or the manual clock moved) and does nothing
    // otherwise.
    void stepFrame();
    // Whether frames are coming: an animation or a display link runs, or a step is pending.
    bool isRunning() const { return timerPending_ || immediatePending_; }
    // Animations added and not yet removed, on all layers.
    std::size_t animationCount() const;

    // What still moves on the screen: an animation on a layer of `root`'s tree that has yet to
    // begin or end (those that repeat forever are left out: they never come to rest), or a display
    // link that wants frames (display links are not tied to layers, so each counts wherever it is).
    struct Motion {
        std::shared_ptr<Layer> layer;  // null for a display link
        std::string key;
    };
    std::vector<Motion> motionsUnder(const Layer& root) const;

    // Display links (DisplayLink calls these).
    void addDisplayLink(std::weak_ptr<DisplayLink> link);
    void displayLinkDidResume();

    // The application went to the background / came back.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

private:
    struct Running {
        std::string key;
        std::shared_ptr<Animation> animation;
        double begin = 0;  // media time
        double end = 0;    // media time; infinite when it repeats forever
        bool started = false;
        bool finished = false;
        Hooks hooks;
    };
    struct LayerState {
        const Layer* address = nullptr;
        std::weak_ptr<Layer> layer;
        std::vector<Running> animations;
        // The presentation values this engine set on the layer, by key.
        std::vector<std::pair<std::string, AnimatableValue>> shown;
    };
    struct Notice {
        std::shared_ptr<Animation> animation;
        std::function<void(bool)> didStop;
        bool isStart = false;
        bool finished = false;
    };

    AnimationEngine() = default;

    // The runtime's loop; false without one. Starts afresh when the loop of a running engine has
    // gone (a test's runtime ended with animations running).
    RunLoop* loop();
    void dropWhatAnEndedRuntimeLeft();
    void startAfresh();
    // Asks for a step in the current pass.
    void requestStep();
    void scheduleNextFrame(double now);
    void onTimer();

    LayerState* stateOf(const Layer& layer);
    const LayerState* stateOf(const Layer& layer) const;
    LayerState& ensureState(Layer& layer);
    void stopAnimation(Running& running, bool finished);
    void sample(double now);
    void show(LayerState& state, Layer& layer, const PresentationValues& values);
    void deliverNotices();
    void evaluate(const LayerState& state, double now, PresentationValues& values) const;

    // The layers with animations, in the order they got their first one (so that frames and
    // notices go in a stable order), and by address.
    std::vector<std::unique_ptr<LayerState>> layers_;
    std::unordered_map<const Layer*, LayerState*> byAddress_;
    std::vector<Notice> notices_;
    std::vector<std::weak_ptr<DisplayLink>> links_;

    TimerHandle timer_;              // the next frame, or the next begin or end of an animation
    TimerHandle immediate_;          // a step in the current pass, after a change
    bool timerPending_ = false;      // timer_ is set and has not fired
    bool immediatePending_ = false;  // immediate_ is set and has not fired
    bool stepping_ = false;
    bool dirty_ = false;             // something changed since the last step
    bool timerDue_ = false;          // timer_ fired since the last step
    bool frameDue_ = false;          // ...and it was a frame (display links run)
    bool nextIsFrame_ = false;       // timer_ is a frame, not an animation's begin or end
    bool framesRunning_ = false;     // frames have come without a break since frameOrigin_
    double frameOrigin_ = 0;         // frames fall on this time plus multiples of 1/60 s
    double lastSample_ = -1;
    bool paused_ = false;
    TimerHandle pauseGuard_;         // pending while paused; inactive once the runtime has gone
};

}  // namespace kit
