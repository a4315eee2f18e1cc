// Per-frame cost of the animation engine with 500 running animations: 500 views, each moved by
// a view animation block (linear, long enough never to end during the run), stepped one frame
// (1/60 s of the manual clock) at a time through the main loop:
//   BM_AnimationFrame    the engine's frame: the 500 animations sampled at one time and their
//                        presentation values written to the layers;
//   BM_HandWrittenFrame  the floor: a 1/60 s timer of the same loop that works out the same 500
//                        positions by hand and writes them to the same layers;
//   BM_AnimationFrameDrawn  the engine's frame followed by the compositor's drawing of the
//                        screen (375 x 667 at scale 2), for scale.
// After the run it prints the engine's frame in milliseconds and as a share of a 60 Hz frame
// (goal: well under one frame), and against the hand-written floor.

#include "platform/core/Runtime.h"
#include "platform/layers/AnimationEngine.h"
#include "platform/layers/Compositor.h"
#include "platform/layers/Layer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/support/TestRuntime.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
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

void BM_AnimationFrame(benchmark::State& state) {
    Screen screen;
    screen.animate();
    screen.nextFrame();
    for (auto _ : state) {
        screen.nextFrame();
    }
    if (kit::AnimationEngine::shared().animationCount() != kViews) {
        state.SkipWithError("the animations did not all run");
    }
}
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMicrosecond);

void BM_HandWrittenFrame(benchmark::State& state) {
    Screen screen;
    std::vector<kit::Point> starts;
    for (const auto& view : screen.views) {
        starts.push_back(view->center());
    }
    const kit::Clock& clock = screen.env.clock();
    const auto begin = clock.now();
    const kit::TimerHandle timer = screen.env.loop().scheduleRepeating(kit::seconds(1.0 / 60), [&] {
        const double fraction = kit::toSeconds(clock.now() - begin) / kLongDuration;
        for (std::size_t i = 0; i < screen.views.size(); ++i) {
            const kit::Point p{starts[i].x, starts[i].y + 300 * fraction};
            screen.views[i]->layer().setPresentationValueForKey("position", p);
        }
    });
    for (auto _ : state) {
        screen.nextFrame();
    }
    timer.cancel();
}
BENCHMARK(BM_HandWrittenFrame)->Unit(benchmark::kMicrosecond);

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
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.perIteration;
    const auto engine = t.find("BM_AnimationFrame");
    const auto floor = t.find("BM_HandWrittenFrame");
    const auto drawn = t.find("BM_AnimationFrameDrawn");
    constexpr double kFrame = 1.0 / 60;
    if (engine != t.end()) {
        std::printf("%d running animations: %.3f ms a frame, %.1f%% of a 60 Hz frame (goal: well under one)\n",
                    kViews, engine->second * 1e3, 100 * engine->second / kFrame);
    }
    if (engine != t.end() && floor != t.end()) {
        std::printf("against the same values written by hand (%.3f ms): %.2f times\n", floor->second * 1e3,
                    engine->second / floor->second);
    }
    if (drawn != t.end()) {
        std::printf("with the screen drawn: %.2f ms a frame\n", drawn->second * 1e3);
    }
    benchmark::Shutdown();
    return 0;
}
