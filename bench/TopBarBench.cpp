// Filter bar costs: opening the city panel over the sandbox's whole city list (all cities, in
// letter sections with the hot section), up to the first laid-out frame of the panel's table. The
// goal is well under one 60 Hz frame (16.7 ms); the figure printed is the median CPU time.

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVParamModel.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/ui/Window.h"
#include "sandbox/CityDirectory.h"
#include "selection/ZVCityCateVM.h"
#include "selection/ZVTopBarView.h"
#include "tests/support/TestRuntime.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Holds one window with the filter bar for a whole benchmark run. `env` is declared first, so it
// is built before the views and destroyed after them. A null `bar` after construction means the
// city data did not load.
struct TopBarBenchScene {
    zova::test::TestRuntime env;
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    // Fills the window below its top 64 points: 64 + 603 = 667.
    std::shared_ptr<kit::View> container = std::make_shared<kit::View>(kit::Rect{0, 64, 375, 603});
    std::shared_ptr<ZVTopBarView> bar;
    std::size_t cities = 0;

    TopBarBenchScene() {
        // The shared models outlive a scene, so each scene starts by dropping what an earlier one
        // left in them.
        ZVParamModel::resetSharedParamModelForTests();
        ZVCityCateVM::resetSharedCityCateVMForTests();
        auto& param = *ZVParamModel::sharedParamModel();
        param.setUser(ZVUserModel::modelWithDic(kit::Json{{"productLine", 100001}, {"dispCityFullName", "北京"}}));
        std::string error;
        const auto directory = sandbox::CityDirectory::load(std::string(ZOVA_SOURCE_DIR) + "/sandbox/data", error);
        if (!directory) {
            std::fprintf(stderr, "TopBarBench: %s\n", error.c_str());
            // Leaves `bar` null and `cities` at 0; the destructor still runs, as construction has
            // completed.
            return;
        }
        const auto vm = ZVCityCateVM::sharedCityCateVM();
        vm->getCityModels(kit::Json{{"list", directory->allCityList()}},
                          [&](const ZVCityModel::List& list) { param.setCityModels(list); });
        param.setCateModels({std::make_shared<ZVCateModel>()});
        // Pending work runs before the count is read, so a city list delivered after the call
        // returns is counted too.
        env.runUntilIdle();
        cities = param.cityModels().size();
        window->makeKeyAndVisible();
        window->addSubview(container);
        bar = ZVTopBarView::init();
        bar->setTopBarAlignment(1);
        bar->setHideDate(true);
        bar->setCityDepth(0);
        bar->setCateDepth(1);
        container->addSubview(bar);
        kit::LayoutConstraint::activateConstraints({
            bar->topAnchor().constraintEqualToAnchor(container->topAnchor()),
            bar->leftAnchor().constraintEqualToAnchor(container->leftAnchor()),
            bar->rightAnchor().constraintEqualToAnchor(container->rightAnchor()),
            bar->heightAnchor().constraintEqualToConstant(ZVTopBarView::kStripHeight),
        });
        // Lays out the closed bar here, so that the first timed opening does not pay for it.
        window->layoutIfNeeded();
    }

    ~TopBarBenchScene() {
        bar.reset();
        ZVAnalytics::resetSharedInstanceForTests();
        ZVCityCateVM::resetSharedCityCateVMForTests();
        ZVParamModel::resetSharedParamModelForTests();
    }
};

void BM_OpenCityPanel(benchmark::State& state) {
    TopBarBenchScene scene;
    if (!scene.bar) {
        state.SkipWithError("no sample cities");
        return;
    }
    auto& city = *scene.bar->btnArray()[0];
    for (auto _ : state) {
        // The timed part is the click and the layout it causes; reading the visible cells keeps
        // the result in use.
        scene.bar->btnClick(city);
        scene.window->layoutIfNeeded();
        benchmark::DoNotOptimize(scene.bar->tableArray()[0]->visibleCells().size());
        // Closing is untimed. The loop runs once before hiding, to let the opening play out, and
        // once after, so that the next click starts from a closed panel.
        state.PauseTiming();
        scene.env.runFor(0.35);
        scene.bar->hiddenMenu();
        scene.env.runFor(0.35);
        state.ResumeTiming();
    }
    state.counters["cities"] = static_cast<double>(scene.cities);
}

}  // namespace

// The function is entered anew for each repetition, so 5 scenes are built and 5 x 40 = 200
// openings timed; the median is taken over the 5 repetitions.
BENCHMARK(BM_OpenCityPanel)->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(5)->ReportAggregatesOnly();

BENCHMARK_MAIN();
