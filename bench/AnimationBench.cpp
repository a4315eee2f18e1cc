// Per-frame cost of the animation engine with 500 running animations: 500 views, each moved by
// a view animation block (linear, long enough never to end during the run), stepped one frame
// (1/60 s of the manual clock) at a time through the main loop:
//   engine frame       the 500 animations sampled at one time and their presentation values
//                      written to the layers;
//   hand-written frame the floor: a 1/60 s timer of the same loop that works out the same 500
//                      positions by hand and writes them to the same layers;
//   BM_AnimationFrameDrawn  the engine's frame followed by the compositor's drawing of the
//                      screen (375 x 667 at scale 2), for scale, through Google Benchmark.
// The engine's frame and the floor are measured in interleaved rounds (PairedRatio) on the CPU
// time of the thread that runs the loop, which does all of the work. The program prints the engine's frame in milliseconds and as a share of a 60 Hz frame (goal:
// well under one frame), and against the hand-written floor (the median of the rounds' ratios,
// with its spread).

#include "platform/core/Runtime.h"
#include "platform/layers/AnimationEngine.h"
#include "platform/layers/Compositor.h"
#include "platform/layers/Layer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/support/TestRuntime.h"

#include "bench/PairedRatio.h"
#include "bench/PerIterationReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kViews = 500;
constexpr double kLongDuration = 1e6;  // seconds: the animations never end during a run

// A window of 500 small views in a grid of 20 columns, on a fresh runtime with a manual clock.
struct Screen {
    Screen() {
        window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
        window->setBackgroundColor(kit::Color::white());
        for (int i = 0; i < kViews; ++i) {
            auto view = std::make_shared<kit::View>(kit::Rect{(i % 20) * 18.0, (i / 20) * 26.0, 12, 12});
            view->setBackgroundColor(kit::Color::fromHSB((i % 50) / 50.0, 0.6, 0.9));
            window->addSubview(view);
            views.push_back(std::move(view));
        }
    }

    // Moves every view 300 points down over kLongDuration, as one animation each.
    void animate() {
        kit::View::animateWithDuration(kLongDuration, 0, kit::ViewAnimationOptions::CurveLinear, [this] {
            for (const auto& view : views) {
                const kit::Point c = view->center();
                view->setCenter({c.x, c.y + 300});
            }
        });
    }

    // Runs the loop to its next timer (the next frame) and everything due then.
    void nextFrame() {
        if (const auto next = env.loop().nextDeadline()) {
            env.clock().advanceTo(*next);
        }
        env.runUntilIdle();
    }

    zova::test::TestRuntime env;
    std::shared_ptr<kit::Window> window;
    std::vector<std::shared_ptr<kit::View>> views;
};

// The engine's frames and the hand-written ones on one screen, one kind at a time: each run of
// the engine's frames starts the 500 animations before and removes them after, each run of the
// hand-written ones starts its timer before and cancels it after, all untimed.
class FramePair {
public:
    FramePair() {
        for (const auto& view : screen_.views) starts_.push_back(view->center());
    }

    PairedRatio::Work engineFrames() {
        return {[this](std::int64_t iterations) { frames(iterations); },
                [this] {
                    screen_.animate();
                    screen_.nextFrame();
                },
                [this] {
                    if (kit::AnimationEngine::shared().animationCount() != kViews) {
                        std::fprintf(stderr, "AnimationBench: the animations did not all run\n");
                        std::exit(1);
                    }
                    for (std::size_t i = 0; i < screen_.views.size(); ++i) {
                        screen_.views[i]->layer().removeAllAnimations();
                        screen_.views[i]->setCenter(starts_[i]);
                    }
                    settle();
                }};
    }

    PairedRatio::Work handWrittenFrames() {
        return {[this](std::int64_t iterations) { frames(iterations); },
                [this] {
                    const kit::Clock& clock = screen_.env.clock();
                    const auto begin = clock.now();
                    timer_ = screen_.env.loop().scheduleRepeating(kit::seconds(1.0 / 60), [this, &clock, begin] {
                        const double fraction = kit::toSeconds(clock.now() - begin) / kLongDuration;
                        for (std::size_t i = 0; i < screen_.views.size(); ++i) {
                            const kit::Point p{starts_[i].x, starts_[i].y + 300 * fraction};
                            screen_.views[i]->layer().setPresentationValueForKey("position", p);
                        }
                    });
                },
                [this] {
                    timer_.cancel();
                    settle();
                }};
    }

private:
    void frames(std::int64_t iterations) {
        for (std::int64_t i = 0; i < iterations; ++i) screen_.nextFrame();
    }

    // Lets a frame already due run, so that the next run starts with no timer of the other kind.
    void settle() {
        for (int i = 0; i < 4 && screen_.env.loop().nextDeadline(); ++i) screen_.nextFrame();
        if (screen_.env.loop().nextDeadline()) {
            std::fprintf(stderr, "AnimationBench: a frame timer outlived its run\n");
            std::exit(1);
        }
    }

    Screen screen_;
    std::vector<kit::Point> starts_;
    kit::TimerHandle timer_;
};

void BM_AnimationFrameDrawn(benchmark::State& state) {
    Screen screen;
    kit::Compositor compositor(screen.window->layerPtr(), {375, 667}, 2);
    compositor.attach(screen.env.loop());
    screen.animate();
    screen.nextFrame();
    for (auto _ : state) {
        screen.nextFrame();
    }
    compositor.detach();
}
BENCHMARK(BM_AnimationFrameDrawn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PerIterationReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.perIteration;
    const auto drawn = t.find("BM_AnimationFrameDrawn");
    // After the benchmarks: the pair's screen needs the runtime to itself.
    FramePair pair;
    const auto engine = PairedRatio().measure(pair.engineFrames(), pair.handWrittenFrames());
    constexpr double kFrame = 1.0 / 60;
    std::printf("%d running animations: %.3f ms a frame, %.1f%% of a 60 Hz frame (goal: well under one)\n", kViews,
                engine.variantSeconds * 1e3, 100 * engine.variantSeconds / kFrame);
    std::printf("against the same values written by hand (%.3f ms): %s times\n", engine.baselineSeconds * 1e3,
                engine.withSpread(2).c_str());
    if (drawn != t.end()) {
        std::printf("with the screen drawn: %.2f ms a frame\n", drawn->second * 1e3);
    }
    benchmark::Shutdown();
    return 0;
}
