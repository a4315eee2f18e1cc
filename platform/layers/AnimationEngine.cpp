/*
 * Runs the animations of all layers and the display links from one frame step on the main loop.
 * Adding, removing or changing something marks the engine dirty and posts a step; a step samples
 * each layer's animations, writes presentation values into the layer and then tells delegates and
 * completions. Afterwards it sets one timer for the next frame, or for the next begin or end if
 * nothing moves. Notices are queued during sampling and delivered after it, so callbacks may
 * freely add or remove animations. Pausing stops these timers until resume.
 */
#include "platform/layers/AnimationEngine.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/layers/Animation.h"
#include "platform/layers/AnimationDelegate.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/DisplayLink.h"
#include "platform/layers/Layer.h"
#include "platform/layers/LayerDelegate.h"
#include "platform/layers/PresentationValues.h"
#include "platform/layers/Transaction.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>

namespace kit {

namespace {

// An animation this close to its begin or end has reached it. Clock ticks are whole nanoseconds
// and durations are decimal seconds, so an instant a test aims at may land a nanosecond short.
constexpr double kTolerance = 1e-6;
constexpr double kFrameInterval = 1.0 / 60;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

double mediaTime(const Clock& clock) {
    return toSeconds(clock.now().time_since_epoch());
}

// Needs a finite argument; scheduleNextFrame sees to that by setting no timer when the next event
// is infinitely far away.
Clock::Duration toDuration(double seconds) {
    return Clock::Duration(static_cast<Clock::Duration::rep>(std::llround(seconds * 1e9)));
}

// The layer keys that animate implicitly when a layer on its own (not a view's) changes them.
bool animatesImplicitly(std::string_view key) {
    static constexpr std::array<std::string_view, 23> kKeys{
        "bounds",       "position",    "anchorPoint",   "zPosition",    "transform",    "opacity",
        "backgroundColor", "cornerRadius", "borderWidth", "borderColor", "shadowColor", "shadowOffset",
        "shadowOpacity", "shadowRadius", "fillColor",   "strokeColor",  "lineWidth",    "lineDashPhase",
        "strokeStart",  "strokeEnd",   "miterLimit",    "startPoint",   "endPoint",
    };
    return std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end();
}

}  // namespace

AnimationEngine& AnimationEngine::shared() {
    static AnimationEngine engine;
    return engine;
}

double AnimationEngine::currentMediaTime() const {
    return Runtime::exists() ? mediaTime(Runtime::current().clock()) : 0;
}

// Binding to the loop.

RunLoop* AnimationEngine::loop() {
    // Comes first, so that no state tied to a finished loop is used with the new one.
    dropWhatAnEndedRuntimeLeft();
    return Runtime::exists() ? &Runtime::current().mainLoop() : nullptr;
}

void AnimationEngine::dropWhatAnEndedRuntimeLeft() {
    // A timer that vanished without firing, or a pause guard that did, means the runtime whose
    // loop held them has ended: what ran there is gone with it.
    if ((timerPending_ && !timer_.isActive()) || (immediatePending_ && !immediate_.isActive()) ||
        (paused_ && !pauseGuard_.isActive())) {
        // The engine is a static object and outlives each runtime, so leftovers would otherwise
        // appear in the next one.
        startAfresh();
    }
}

void AnimationEngine::startAfresh() {
    layers_.clear();
    byAddress_.clear();
    // Waiting notices are dropped undelivered: their delegates and completions are not called.
    notices_.clear();
    links_.clear();
    timer_ = {};
    immediate_ = {};
    timerPending_ = false;
    immediatePending_ = false;
    dirty_ = false;
    frameDue_ = false;
    timerDue_ = false;
    framesRunning_ = false;
    lastSample_ = -1;
    paused_ = false;
    pauseGuard_ = {};
}

void AnimationEngine::requestStep() {
    // Set even when no step can be posted, so that a step already running goes round again.
    dirty_ = true;
    if (stepping_) {
        return;  // the running step looks again before it ends
    }
    RunLoop* const loop = this->loop();
    // One posted step serves any number of changes made before it runs.
    if (!loop || paused_ || immediatePending_) {
        return;
    }
    immediate_ = loop->postAfter(Clock::Duration::zero(), [this] {
        // Cleared before the step: a flag left set on a timer that has fired would look like an
        // ended runtime and wipe everything.
        immediatePending_ = false;
        stepFrame();
    });
    immediatePending_ = true;
}

void AnimationEngine::onTimer() {
    timerPending_ = false;
    // Lets stepFrame past its check for idleness even when nothing has been changed.
    timerDue_ = true;
    // Only a wake-up on a frame fires display links; one set for an animation's begin or end does
    // not. A frame still owed from before is kept.
    frameDue_ = frameDue_ || nextIsFrame_;
    stepFrame();
}

// Sets the single timer to the earlier of two instants: the next begin or end of an animation, or
// the next frame while something moves. An animation waiting for its begin therefore costs no
// frames.
void AnimationEngine::scheduleNextFrame(double now) {
    RunLoop* const loop = this->loop();
    bool animating = false;
    double nextEvent = kInfinity;
    for (const auto& state : layers_) {
        for (const Running& running : state->animations) {
            if (!running.started) {
                nextEvent = std::min(nextEvent, running.begin - kTolerance);
            } else if (!running.finished) {
                // An animation that is finished but kept for its fill does not ask for frames,
                // since its values no longer change with time.
                animating = true;
            }
            if (!running.finished) {
                nextEvent = std::min(nextEvent, running.end - kTolerance);
            }
        }
    }
    const bool linked = std::any_of(links_.begin(), links_.end(), [](const auto& weak) {
        const auto link = weak.lock();
        return link && link->wantsFrames();
    });
    timer_.cancel();
    // Must go with the cancel: a pending flag beside an inactive timer is taken as the sign of an
    // ended runtime.
    timerPending_ = false;
    if (!loop || paused_) {
        immediate_.cancel();
        immediatePending_ = false;
        framesRunning_ = false;
        return;
    }
    if (!(animating || linked)) {
        framesRunning_ = false;
    } else if (!framesRunning_) {
        framesRunning_ = true;
        // Frames are counted from the moment movement began, so rounding in single timers does not
        // add up.
        frameOrigin_ = now;
    }
    if (animating || linked || !std::isinf(nextEvent)) {
        double due = nextEvent;
        nextIsFrame_ = false;
        if (framesRunning_) {
            // At 0.040 s after the origin, 0.040 * 60 = 2.4 rounds down to 2, and the next frame
            // is number 3, at 0.050 s. The tolerance makes a timer that fires a hair before frame
            // 3 count as frame 3, so that the same frame is not set again.
            const double frames = std::floor((now - frameOrigin_) / kFrameInterval + kTolerance) + 1;
            const double nextFrame = frameOrigin_ + frames * kFrameInterval;
            // When both fall on the same instant the wake-up counts as a frame, or the display
            // links would miss it.
            if (nextFrame <= due) {
                due = nextFrame;
                nextIsFrame_ = true;
            }
        }
        // Always forward in time, so that a step that finds nothing due cannot repeat at once.
        timer_ = loop->postAfter(std::max(toDuration(due - now), Clock::Duration(1)), [this] { onTimer(); });
        timerPending_ = true;
    }
    // Work left over when the step used up its rounds is done at once, not at the next frame.
    if ((dirty_ || !notices_.empty()) && !immediatePending_) {
        requestStep();
    }
}

// The frame step.

void AnimationEngine::stepFrame() {
    // The first test turns away a nested call, from a delegate or display link that runs during a
    // step.
    if (stepping_ || (!isRunning() && !dirty_ && !timerDue_)) {
        return;  // idle: nothing to look at
    }
    RunLoop* const loop = this->loop();
    if (!loop || paused_) {
        return;
    }
    const Clock& clock = loop->clock();
    const double now = mediaTime(clock);
    // A step needs a change, a fired timer or, with a manual clock, a time other than the last one
    // sampled. Repeated calls at one instant thus do nothing.
    if (!dirty_ && !timerDue_ && !(clock.isManual() && now != lastSample_)) {
        return;
    }
    stepping_ = true;
    timerDue_ = false;
    lastSample_ = now;
    if (frameDue_) {
        frameDue_ = false;
        // The links are collected before any is fired, because firing may add a link to links_
        // while it is being walked. The strong pointers keep them alive until all have fired.
        std::vector<std::shared_ptr<DisplayLink>> links;
        std::erase_if(links_, [&links](const auto& weak) {
            auto link = weak.lock();
            if (!link || !link->isValid()) {
                return true;
            }
            if (link->wantsFrames()) {
                links.push_back(std::move(link));
            }
            return false;
        });
        for (const auto& link : links) {
            link->fire(now);
        }
    }
    // Delegates and completions may start animations; sample again so they show in this frame.
    for (int round = 0; round < 4; ++round) {
        // Cleared before sampling, so that whatever a callback changes afterwards is seen below.
        // Four rounds are the limit, so a completion that starts another animation each time
        // cannot hold up the frame.
        dirty_ = false;
        sample(now);
        deliverNotices();
        if (!dirty_) {
            break;
        }
    }
    // Cleared before scheduling, because requestStep posts nothing while a step is running.
    stepping_ = false;
    scheduleNextFrame(now);
}

// Brings each layer up to `now`: marks begins, ends what is over, then evaluates the rest and
// shows it. No delegate is called here, only notices are queued, so the lists being walked stay as
// they are.
void AnimationEngine::sample(double now) {
    bool emptied = false;
    for (const auto& entry : layers_) {
        LayerState& state = *entry;
        const std::shared_ptr<Layer> layer = state.layer.lock();
        // The layer has been destroyed: its animations stop as unfinished, and there is nothing
        // left to clear the values from.
        if (!layer) {
            for (Running& running : state.animations) {
                if (!running.finished) {
                    stopAnimation(running, false);
                }
            }
            state.animations.clear();
            state.shown.clear();
            emptied = true;
            continue;
        }
        for (Running& running : state.animations) {
            // Begins are noted before ends, so an animation whose whole span fell between two
            // steps still reports its start first and its stop second.
            if (!running.started && now >= running.begin - kTolerance) {
                running.started = true;
                notices_.push_back({running.animation, nullptr, true, false});
            }
        }
        std::erase_if(state.animations, [&](Running& running) {
            // One that has already finished is kept only for its fill and must not report its stop
            // again.
            if (running.finished || now < running.end - kTolerance) {
                return false;
            }
            stopAnimation(running, true);
            return running.animation->isRemovedOnCompletion();
        });
        PresentationValues values(*layer);
        // Follows the removal, so an animation that has just ended and is to be removed writes
        // nothing, and show() returns the layer to its model value in this same step.
        evaluate(state, now, values);
        show(state, *layer, values);
        emptied = emptied || (state.animations.empty() && state.shown.empty());
    }
    if (emptied) {
        // Entries go only after the walk. The map holds plain pointers into layers_, so both must
        // lose an entry together.
        std::erase_if(layers_, [this](const std::unique_ptr<LayerState>& state) {
            if (!state->animations.empty() || !state->shown.empty()) {
                return false;
            }
            byAddress_.erase(state->address);
            return true;
        });
    }
}

void AnimationEngine::evaluate(const LayerState& state, double now, PresentationValues& values) const {
    // Applied in the order they were added, all into the same `values`.
    for (const Running& running : state.animations) {
        // The time is tested as well as the flag, because presentationValue also calls this
        // between steps, when an ended animation may not be marked yet.
        const bool over = running.finished || now >= running.end - kTolerance;
        if (over && running.animation->isRemovedOnCompletion()) {
            continue;  // removed at the next step
        }
        // An animation that is over shows what its fill mode leaves after its end.
        const double time = over ? std::max(now, running.end + 2 * kTolerance) - running.begin : now - running.begin;
        // The time given for an ended animation lies at least 2 microseconds past its end. That is
        // beyond the tolerance in Animation, which would otherwise still show the last value
        // regardless of the fill mode.
        running.animation->applyAt(time, running.animation->duration(), values);
    }
}

// Compares what was written now with what the layer already shows, and passes on only the
// differences: keys no longer written are cleared, changed ones set.
void AnimationEngine::show(LayerState& state, Layer& layer, const PresentationValues& values) {
    const auto& written = values.written();
    std::erase_if(state.shown, [&](const auto& shown) {
        const bool stillAnimated = std::any_of(written.begin(), written.end(),
                                               [&shown](const auto& w) { return w.first == shown.first; });
        if (!stillAnimated) {
            layer.clearPresentationValueForKey(shown.first);
        }
        return !stillAnimated;
    });
    for (const auto& [key, value] : written) {
        // An init-capture: clang before 16 cannot capture a structured binding.
        const auto it = std::find_if(state.shown.begin(), state.shown.end(),
                                     [&wanted = key](const auto& shown) { return shown.first == wanted; });
        // An unchanged value is not set again, which spares the layer a needless update, for
        // instance with a fill that stands still.
        if (it != state.shown.end() && it->second == value) {
            continue;
        }
        // A refused value is not recorded as shown, so it is offered again at the next step.
        if (!layer.setPresentationValueForKey(key, value)) {
            continue;
        }
        if (it != state.shown.end()) {
            it->second = value;
        } else {
            state.shown.emplace_back(key, value);
        }
    }
}

// Marks the end and queues the notice. Callers check `finished` first, so an animation stops once;
// most of them then erase the entry, which is why the notice takes the animation and the
// completion along.
void AnimationEngine::stopAnimation(Running& running, bool finished) {
    running.finished = true;
    notices_.push_back({running.animation, std::move(running.hooks.didStop), false, finished});
    // A moved-from function may hold anything, so it is emptied explicitly.
    running.hooks.didStop = nullptr;
}

void AnimationEngine::deliverNotices() {
    while (!notices_.empty()) {
        std::vector<Notice> batch;
        // Callbacks can queue further notices. Taking the batch out first keeps this loop's
        // iterators valid, and the outer loop then delivers the new ones.
        batch.swap(notices_);
        for (Notice& notice : batch) {
            const std::shared_ptr<AnimationDelegate> delegate = notice.animation->delegate();
            if (notice.isStart) {
                if (delegate) {
                    delegate->animationDidStart(*notice.animation);
                }
                continue;
            }
            // The delegate hears of the stop before the completion runs.
            if (delegate) {
                delegate->animationDidStop(*notice.animation, notice.finished);
            }
            if (notice.didStop) {
                notice.didStop(notice.finished);
            }
        }
    }
}

// Layer animations.

AnimationEngine::LayerState* AnimationEngine::stateOf(const Layer& layer) {
    const auto it = byAddress_.find(&layer);
    if (it == byAddress_.end() || it->second->layer.lock().get() != &layer) {
        return nullptr;  // none, or one left by a layer that lived at the same address
    }
    return it->second;
}

const AnimationEngine::LayerState* AnimationEngine::stateOf(const Layer& layer) const {
    // The other overload only looks up and changes nothing, so the cast is harmless.
    return const_cast<AnimationEngine*>(this)->stateOf(layer);
}

// Finds or creates the layer's entry. There is one per address, and an entry left by a destroyed
// layer is emptied and taken over by the new one there.
AnimationEngine::LayerState& AnimationEngine::ensureState(Layer& layer) {
    const auto it = byAddress_.find(&layer);
    if (it == byAddress_.end()) {
        auto state = std::make_unique<LayerState>();
        state->address = &layer;
        state->layer = layer.weak_from_this();
        // Stays valid when layers_ grows, since the vector moves only the owning pointers, not the
        // states.
        LayerState& added = *state;
        layers_.push_back(std::move(state));
        byAddress_.emplace(&layer, &added);
        return added;
    }
    LayerState& state = *it->second;
    if (state.layer.lock().get() != &layer) {
        // Left by a layer that lived at the same address: its animations stopped with it.
        for (Running& running : state.animations) {
            if (!running.finished) {
                stopAnimation(running, false);
            }
        }
        state.animations.clear();
        state.shown.clear();
        state.layer = layer.weak_from_this();
    }
    return state;
}

void AnimationEngine::addAnimation(Layer& layer, const Animation& animation, const std::string& key) {
    addAnimation(layer, animation, key, Hooks{});
}

void AnimationEngine::addAnimation(Layer& layer, const Animation& animation, const std::string& key, Hooks hooks) {
    // The engine learns that a layer is gone through its weak pointer, which exists only for a
    // layer owned by a shared_ptr.
    if (layer.weak_from_this().expired()) {
        Log::line("animation: a layer that no std::shared_ptr owns cannot be animated");
        return;
    }
    // Done before anything is stored, or the new animation would be wiped along with the old ones
    // by the step request below.
    dropWhatAnEndedRuntimeLeft();
    Running running;
    running.key = key;
    running.animation = animation.copy();
    // Settled now, because the transaction in force when the animation is added may be over by the
    // first step.
    if (running.animation->duration() <= 0) {
        running.animation->setDuration(Transaction::animationDuration());
    }
    running.begin = running.animation->beginTime() > 0 ? running.animation->beginTime() : currentMediaTime();
    // Begin 10, duration 0.25 s, reversing, repeated twice: the end is 10 + 2 * 0.5 = 11.
    // Repeating forever makes it infinite, and the tests against the end then never succeed.
    running.end = running.begin + running.animation->activeDuration(running.animation->duration());
    running.hooks = std::move(hooks);

    LayerState& state = ensureState(layer);
    // A key names at most one animation per layer, so the previous one stops as unfinished.
    // Animations with an empty key replace nothing and may pile up.
    if (!key.empty()) {
        const auto old = std::find_if(state.animations.begin(), state.animations.end(),
                                      [&key](const Running& r) { return r.key == key; });
        if (old != state.animations.end()) {
            if (!old->finished) {
                stopAnimation(*old, false);
            }
            state.animations.erase(old);
        }
    }
    state.animations.push_back(std::move(running));
    requestStep();
}

void AnimationEngine::removeAnimation(Layer& layer, std::string_view key) {
    LayerState* state = stateOf(layer);
    // Animations without a key cannot be removed this way; removeAllAnimations takes them too.
    if (!state || key.empty()) {
        return;
    }
    const auto it = std::find_if(state->animations.begin(), state->animations.end(),
                                 [key](const Running& r) { return r.key == key; });
    if (it == state->animations.end()) {
        return;
    }
    if (!it->finished) {
        stopAnimation(*it, false);
    }
    state->animations.erase(it);
    // The step clears the values the animation left on the layer and delivers its stop notice.
    requestStep();
}

void AnimationEngine::removeAllAnimations(Layer& layer) {
    LayerState* state = stateOf(layer);
    if (!state || state->animations.empty()) {
        return;
    }
    for (Running& running : state->animations) {
        if (!running.finished) {
            stopAnimation(running, false);
        }
    }
    // The entry itself stays, since its list of shown values tells the next step what to clear.
    state->animations.clear();
    requestStep();
}

std::shared_ptr<const Animation> AnimationEngine::animationForKey(const Layer& layer, std::string_view key) const {
    const LayerState* state = stateOf(layer);
    if (!state || key.empty()) {
        return nullptr;
    }
    const auto it = std::find_if(state->animations.begin(), state->animations.end(),
                                 [key](const Running& r) { return r.key == key; });
    // May also be one that has finished but is kept for its fill.
    return it == state->animations.end() ? nullptr : it->animation;
}

std::vector<std::string> AnimationEngine::animationKeys(const Layer& layer) const {
    std::vector<std::string> keys;
    if (const LayerState* state = stateOf(layer)) {
        for (const Running& running : state->animations) {
            if (!running.key.empty()) {
                keys.push_back(running.key);
            }
        }
    }
    return keys;
}

bool AnimationEngine::hasAnimations(const Layer& layer) const {
    const LayerState* state = stateOf(layer);
    return state && !state->animations.empty();
}

bool AnimationEngine::movesAsAWhole(const Layer& layer) const {
    const LayerState* state = stateOf(layer);
    if (!state) {
        return false;
    }
    const bool moving = std::any_of(state->animations.begin(), state->animations.end(), [](const Running& running) {
        // Animations still waiting to begin and those that repeat forever do not count as moving
        // here.
        return running.started && !running.finished && std::isfinite(running.end);
    });
    // A value shown as it is set (a view animation from a bounds to the same bounds) changes
    // nothing either.
    return moving && std::all_of(state->shown.begin(), state->shown.end(), [&layer](const auto& shown) {
               return Layer::movesAsAWhole(shown.first) || layer.modelValueForKey(shown.first) == shown.second;
           });
}

bool AnimationEngine::movesWithin(const Layer& layer) const {
    return std::any_of(layers_.begin(), layers_.end(), [&layer](const auto& state) {
        const bool running = std::any_of(state->animations.begin(), state->animations.end(), [](const Running& r) {
            return r.started && !r.finished;
        });
        // The layer's own animations are left out; only those of layers below it count, endless
        // ones included.
        if (!running || state->address == &layer) {
            return false;
        }
        const std::shared_ptr<Layer> animated = state->layer.lock();
        return animated && animated->isDescendantOf(layer);
    });
}

std::size_t AnimationEngine::animationCount() const {
    std::size_t count = 0;
    for (const auto& state : layers_) {
        // A destroyed layer's entry may linger until the next step; its animations are not
        // counted.
        if (!state->layer.expired()) {
            count += state->animations.size();
        }
    }
    return count;
}

std::vector<AnimationEngine::Motion> AnimationEngine::motionsUnder(const Layer& root) const {
    std::vector<Motion> motions;
    for (const auto& state : layers_) {
        const auto layer = state->layer.lock();
        if (!layer || (layer.get() != &root && !layer->isDescendantOf(root))) {
            continue;
        }
        for (const Running& running : state->animations) {
            // Includes animations that have not begun yet, but none that repeat forever, since
            // waiting for those would never end.
            if (!running.finished && std::isfinite(running.end)) {
                motions.push_back({layer, running.key});
            }
        }
    }
    for (const auto& weak : links_) {
        if (const auto link = weak.lock(); link && link->wantsFrames()) {
            // Display links belong to no layer, so they are listed whatever the root is.
            motions.push_back({nullptr, "display link"});
        }
    }
    return motions;
}

std::optional<AnimatableValue> AnimationEngine::presentationValue(const Layer& layer, std::string_view keyPath) const {
    const KeyPath path(keyPath);
    PresentationValues values(layer);
    if (const LayerState* state = stateOf(layer)) {
        // Computed for the present instant, not taken from the last frame, and nothing is written
        // to the layer.
        evaluate(*state, currentMediaTime(), values);
    }
    return values.read(path);
}

bool AnimationEngine::blocksInteraction(const Layer& layer) const {
    const LayerState* state = stateOf(layer);
    if (!state) {
        return false;
    }
    const double now = currentMediaTime();
    return std::any_of(state->animations.begin(), state->animations.end(), [now](const Running& running) {
        // Testing the time lets touches through from the end on, even before the next step marks
        // it. An animation waiting for its begin already blocks them.
        return running.hooks.blocksInteraction && !running.finished && now < running.end - kTolerance;
    });
}

void AnimationEngine::layerWillChange(Layer& layer, std::string_view key) {
    if (hasAnimations(layer)) {
        requestStep();  // animations with an open end follow the model value
    }
    // A layer with a delegate (a view's) leaves the change to its delegate; a layer on its own
    // animates its changes implicitly, once it has been on the screen.
    LayerDelegate* const delegate = layer.delegate();
    if (!delegate && (!layer.committed_ || !animatesImplicitly(key))) {
        return;
    }
    // Holds for both ways: the delegate is not asked either.
    if (Transaction::disableActions()) {
        return;
    }
    if (delegate) {
        delegate->layerWillChangeValue(layer, key);
        return;
    }
    // Starts from what is on the screen, so a change in the middle of an animation continues from
    // there without a jump.
    const auto from = presentationValue(layer, key);
    if (!from) {
        return;
    }
    BasicAnimation action(key);
    // Only the start is given. The end stays open, so the animation runs to the model value the
    // layer has by then.
    action.setFromValue(*from);
    action.setDuration(Transaction::animationDuration());
    action.setTimingFunction(Transaction::animationTimingFunction().value_or(TimingFunction::defaultCurve()));
    // Using the property's name as the key makes a second change replace the animation of the
    // first.
    addAnimation(layer, action, std::string(key));
}

// Display links.

void AnimationEngine::addDisplayLink(std::weak_ptr<DisplayLink> link) {
    if (link.expired()) {
        return;
    }
    dropWhatAnEndedRuntimeLeft();
    links_.push_back(std::move(link));
    // Adding a link needs only a fresh timer; its first frame comes one frame interval after
    // frames begin, unless they are already running.
    displayLinkDidResume();
}

void AnimationEngine::displayLinkDidResume() {
    if (stepping_) {
        return;  // the running step schedules the next frame
    }
    RunLoop* const loop = this->loop();
    if (!loop || paused_) {
        return;
    }
    // Works out the timer again at once, because an idle engine has none that would notice the
    // link.
    scheduleNextFrame(mediaTime(loop->clock()));
}

// Background and foreground.

void AnimationEngine::pause() {
    // Stops the animations that are removed on completion as unfinished. Those that stay keep
    // their begin time, so after resume they stand where the clock then puts them.
    RunLoop* const loop = this->loop();
    if (paused_ || !loop) {
        return;
    }
    const double now = mediaTime(loop->clock());
    for (const auto& state : layers_) {
        std::erase_if(state->animations, [this](Running& running) {
            if (!running.animation->isRemovedOnCompletion()) {
                return false;
            }
            if (!running.finished) {
                stopAnimation(running, false);
            }
            return true;
        });
    }
    // Delegates called here may add animations; with this set, their requests post no step to a
    // loop about to be paused.
    stepping_ = true;
    // Takes the stopped animations' values off the layers, which show their model values again.
    sample(now);
    deliverNotices();
    stepping_ = false;
    timer_.cancel();
    immediate_.cancel();
    timerPending_ = false;
    immediatePending_ = false;
    framesRunning_ = false;
    paused_ = true;
    // Held by the runtime's loop; when that loop goes, the pause goes with it (see loop()).
    pauseGuard_ = loop->postAfter(std::chrono::hours(24 * 365), [] {});
}

void AnimationEngine::resume() {
    if (!paused_) {
        return;
    }
    // Has to precede the cancel and the request: an inactive guard while still paused reads as an
    // ended runtime, and requestStep posts nothing during a pause.
    paused_ = false;
    pauseGuard_.cancel();
    pauseGuard_ = {};
    requestStep();
}

}  // namespace kit
