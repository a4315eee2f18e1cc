/*
 * Turns property changes made inside a function into animations, by means of a stack of open
 * blocks. animate pushes a block and runs the function, while recordChange notes in the top block
 * the value each property starts from. When the function returns, the block is popped, and commit
 * pairs each noted value with the layer's current model value and hands the animation to
 * AnimationEngine. A counter shared by the stop hooks calls the completion after the last
 * animation.
 */
#include "platform/ui/ViewAnimationBlock.h"

#include "platform/core/Runtime.h"
#include "platform/layers/AnimationEngine.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/Layer.h"
#include "platform/layers/SpringAnimation.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

TimingFunction curveFunction(ViewAnimationOptions options) {
    // CurveEaseInOut is 0, so options without curve bits reach the default.
    switch (curveOf(options)) {
        case ViewAnimationOptions::CurveEaseIn: return TimingFunction::easeIn();
        case ViewAnimationOptions::CurveEaseOut: return TimingFunction::easeOut();
        case ViewAnimationOptions::CurveLinear: return TimingFunction::linear();
        default: return TimingFunction::easeInEaseOut();
    }
}

constexpr auto kCurveBits = static_cast<ViewAnimationOptions>(3u << 16);

ViewAnimationOptions withCurveOf(ViewAnimationOptions options, ViewAnimationOptions source) {
    // Clears bits 16 and 17, then sets those of the source: 0x10002 (ease in, user interaction)
    // with a linear source gives 0x30002.
    return static_cast<ViewAnimationOptions>((static_cast<unsigned>(options) & ~static_cast<unsigned>(kCurveBits)) |
                                             static_cast<unsigned>(curveOf(source)));
}

// Calls the completion in the next pass of the main loop (at once without a runtime).
void completeLater(ViewAnimationBlock::Completion completion) {
    if (!completion) {
        return;
    }
    if (!Runtime::exists()) {
        completion(true);
        return;
    }
    Runtime::current().mainLoop().post([completion = std::move(completion)] { completion(true); });
}

// Counts a block's animations down to its completion.
struct CompletionCounter {
    ViewAnimationBlock::Completion completion;
    int pending = 0;
    bool finished = true;

    void animationStopped(bool animationFinished) {
        finished = finished && animationFinished;
        if (--pending == 0 && completion) {
            // Emptied before the call, so that nothing the completion sets off can run it a second
            // time.
            const auto call = std::move(completion);
            completion = nullptr;
            call(finished);
        }
    }
};

}  // namespace

std::vector<ViewAnimationBlock::Block>& ViewAnimationBlock::blocks() {
    // The platform's block state is process-wide; ours belongs to the main thread.
    static std::vector<Block> open;
    return open;
}

void ViewAnimationBlock::animate(double duration, double delay, ViewAnimationOptions options,
                                 const Animations& animations, Completion completion, std::optional<Spring> spring) {
    Block block;
    block.duration = std::isfinite(duration) ? duration : 0;
    block.delay = std::isfinite(delay) && delay > 0 ? delay : 0;
    block.options = options;
    block.spring = spring;
    // Searches from the innermost block outwards and skips those that do not animate, so a block
    // opened within performWithoutAnimation still inherits from an animating block around it. The
    // iterator must not be used after the push_back below, which may move the blocks.
    const auto outer = std::find_if(blocks().rbegin(), blocks().rend(), [](const Block& b) { return b.animated; });
    if (outer != blocks().rend()) {
        if (!hasOption(options, ViewAnimationOptions::OverrideInheritedDuration)) {
            block.duration = outer->duration;
        }
        if (!hasOption(options, ViewAnimationOptions::OverrideInheritedCurve)) {
            block.options = withCurveOf(block.options, outer->options);
            block.spring = outer->spring;
        }
    }
    // Decided after inheritance: a duration of 0 inside a 0.3 second block still animates over 0.3
    // unless it overrides the duration.
    block.animated = block.duration > 0;
    blocks().push_back(std::move(block));
    if (animations) {
        animations();
    }
    // The block leaves the stack before commit, so changes made from there on are not recorded in
    // it.
    Block finished = std::move(blocks().back());
    blocks().pop_back();
    commit(finished, std::move(completion));
}

void ViewAnimationBlock::performWithoutAnimation(const Animations& actions) {
    // A default block has animated false, and isRecording looks at the top block alone, so this
    // one hides any animating block beneath it.
    blocks().push_back(Block{});
    if (actions) {
        actions();
    }
    blocks().pop_back();
}

bool ViewAnimationBlock::isRecording() {
    return !blocks().empty() && blocks().back().animated;
}

bool ViewAnimationBlock::recordChange(Layer& layer, std::string_view key) {
    if (!isRecording()) {
        return false;
    }
    Block& block = blocks().back();
    const bool noted = std::any_of(block.changes.begin(), block.changes.end(), [&](const Change& change) {
        return change.address == &layer && change.key == key;
    });
    if (noted) {
        return true;  // the first value of the block is where it starts
    }
    const bool fromScreen = hasOption(block.options, ViewAnimationOptions::BeginFromCurrentState);
    auto from = fromScreen ? AnimationEngine::shared().presentationValue(layer, key) : layer.modelValueForKey(key);
    // An expired weak pointer means no shared_ptr owns the layer, so commit could not lock it
    // later.
    if (!from || layer.weak_from_this().expired()) {
        return false;
    }
    block.changes.push_back({layer.weak_from_this(), &layer, std::string(key), std::move(*from)});
    return true;
}

void ViewAnimationBlock::commit(Block& block, Completion completion) {
    AnimationEngine& engine = AnimationEngine::shared();
    auto counter = std::make_shared<CompletionCounter>();
    counter->completion = std::move(completion);
    // An absolute start time, taken once so that the block's animations begin together; 0 stands
    // for no delay.
    const double begin = block.delay > 0 ? engine.currentMediaTime() + block.delay : 0;
    AnimationEngine::Hooks hooks;
    hooks.blocksInteraction = !hasOption(block.options, ViewAnimationOptions::AllowUserInteraction);
    for (Change& change : block.changes) {
        const std::shared_ptr<Layer> layer = change.layer.lock();
        // Read after the function has run, so alpha set from 1 to 0.5 and then 0.2 gives one
        // animation from 1 to 0.2. A layer destroyed meanwhile is skipped.
        const auto to = layer ? layer->modelValueForKey(change.key) : std::nullopt;
        if (!to) {
            continue;
        }
        std::unique_ptr<BasicAnimation> animation;
        if (block.spring) {
            auto spring = std::make_unique<SpringAnimation>(change.key);
            spring->setSpring(
                DampedSpring::settlingIn(block.duration, block.spring->dampingRatio, block.spring->initialVelocity));
            animation = std::move(spring);
        } else {
            animation = std::make_unique<BasicAnimation>(change.key);
            animation->setTimingFunction(curveFunction(block.options));
        }
        animation->setFromValue(std::move(change.from));
        animation->setToValue(*to);
        animation->setDuration(block.duration);
        if (begin > 0) {
            animation->setBeginTime(begin);
            // The model already holds the new value; filling backwards shows the old one until the
            // begin time.
            animation->setFillMode(FillMode::Backwards);
        }
        ++counter->pending;
        // Each hook shares ownership of the counter, which must outlive this function.
        hooks.didStop = [counter](bool finished) { counter->animationStopped(finished); };
        engine.addAnimation(*layer, *animation, change.key, hooks);
    }
    if (counter->pending == 0) {
        completeLater(std::move(counter->completion));
    }
}

}  // namespace kit
