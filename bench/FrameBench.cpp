// Frame times of the client over scripted flows through every screen: the Release client, headless
// against the in-process sandbox, driven by the automation scripts of bench/frames. Each flow
// starts a fresh client, runs its setup script unmeasured (signing in, mostly), then its flow
// script with every frame timed (Compositor::setFrameTimer): from the start of the frame step to
// the frame handed to the host, on the main thread's CPU clock and on the steady clock, whatever
// the loop's manual clock says. The loop's clock is manual, so every animation is drawn at every
// one of its 60 Hz frames however long a frame takes. Per flow: the median, the 99th percentile
// and the slowest frame against the 8.3 ms of a 120 Hz frame; the verdict is on CPU time, which a
// busy machine does not inflate (wall time is printed beside it).
//
//   bench_frames [NAME...]   only the flows whose script names are given (e.g. side-menu)
#include "app/AppDelegate.h"
#include "app/ZVScreenRegistration.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/FontLibrary.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/host/HeadlessHost.h"
#include "platform/media/CameraDevice.h"
#include "platform/ui/Application.h"
#include "platform/ui/AutomationDriver.h"
#include "platform/ui/AutomationScript.h"
#include "tests/app/LaunchedClient.h"
#include "tests/selection/SelectionSession.h"
#include "tests/support/TestRuntime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 120;

// A flow: its setup script (unmeasured; none for a flow from the start), then the measured one.
struct Flow {
    const char* title;
    const char* setup;
    const char* script;
};

const Flow kFlows[] = {
    {"sign-in transition", "typed-password.zscript", "sign-in.zscript"},
    {"each tab's first appearance", "signed-in.zscript", "tabs-first-appearance.zscript"},
    {"side menu over each tab", "signed-in-every-tab.zscript", "side-menu.zscript"},
    {"fling through the public pool", "signed-in.zscript", "pool-fling.zscript"},
    {"CRM detail and more info", "signed-in.zscript", "crm-detail.zscript"},
    {"data trends page switches", "signed-in.zscript", "trends-pages.zscript"},
    {"pie sweep and landscape", "signed-in.zscript", "pie-and-landscape.zscript"},
    {"map pan, zoom and pin selection", "signed-in-plus.zscript", "map.zscript"},
    {"qualification pager and picker", "signed-in-plus.zscript", "qualification.zscript"},
    {"price query", "signed-in-plus.zscript", "price-query.zscript"},
    {"business card and its editor", "signed-in.zscript", "business-card.zscript"},
};

std::filesystem::path flowFolder() { return zova::test::sourceRoot() / "bench" / "frames"; }

// The photo library of the client: one phone-sized photo (the pickers' pictures).
kit::Json picturesSettings(const std::filesystem::path& folder) {
    kit::Files::createDirectories(folder);
    kit::BitmapContext bitmap({1600, 1200}, 1);
    auto& context = bitmap.context();
    for (int band = 0; band < 12; ++band) {
        const double shade = band / 12.0;
        context.setFillColor(kit::Color{shade, 0.4, 1 - shade, 1});
        context.fillRect({0, band * 100.0, 1600, 100});
    }
    const auto png = *bitmap.makeImage()->pngData();
    kit::Files::writeAtomically(folder / "photo.png",
                                std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    return kit::Json{{"photos", {{"folder", folder.string()}}}};
}

// One launch of the client, drawn by the headless host.
struct Client {
    explicit Client(zova::test::TestRuntime& env)
        : host(app.window(), env.loop(), env.clock()), driver(host.window(), host.pointer(), host.compositor(), env.loop()) {
        driver.waitForOtherThreads(zova::test::TestRuntime::kWaitBound);
    }

    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
    kit::Application app{delegate};
    kit::HeadlessHost host;
    kit::AutomationDriver driver;
};

bool runScript(const char* name, kit::AutomationDriver& driver, std::string& error) {
    const auto script = kit::AutomationScript::load(flowFolder() / name, error);
    if (!script) return false;
    if (script->run(driver, error)) return true;
    error = std::string(name) + ": " + error + " " + driver.lastError();
    return false;
}

struct Figures {
    double median = 0;
    double p99 = 0;
    double slowest = 0;
};

Figures figures(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const auto rank = [&](double fraction) {
        const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(ms.size()))) - 1;
        return ms[std::min(index, ms.size() - 1)];
    };
    return {rank(0.5), rank(0.99), ms.back()};
}

// Runs one flow in a fresh client; the frame times (CPU, wall) in ms, or false with `error`.
bool measure(const Flow& flow, const std::filesystem::path& pictures, std::vector<double>& cpu,
             std::vector<double>& wall, std::string& error) {
    zova::test::SandboxFixture::Options options;
    options.settingsPatch = picturesSettings(pictures);
    options.settingsPatch["map"] = {{"offlineRadiusKm", 0.2}};  // signing in loads a small offline map
    zova::test::SelectionSession session(std::move(options));
    bool ran = false;
    {
        Client client(session.env());
        if (!client.app.launch()) {
            error = "the client did not launch";
        } else if (!flow.setup || runScript(flow.setup, client.driver, error)) {
            client.host.compositor().setFrameTimer([&](const kit::Compositor::FrameTiming& timing) {
                cpu.push_back(std::chrono::duration<double, std::milli>(timing.cpu).count());
                wall.push_back(std::chrono::duration<double, std::milli>(timing.total).count());
            });
            ran = runScript(flow.script, client.driver, error);
            client.host.compositor().setFrameTimer({});
        }
        client.app.setRootViewController(nullptr);
        session.settle(0);
    }
    zova::test::resetLaunchedClient(session.env().runtime());
    return ran;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> only(argv + 1, argv + argc);
    const auto sourceImages = zova::test::sourceRoot() / "resources" / "images";
    kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR, sourceImages});
    (void)kit::FontLibrary::shared().loadConfig(zova::test::sourceRoot() / "resources" / "fonts" / "fonts.conf");
    ZVScreenRegistration::registerScreens();
    kit::CameraDevice::setProvider([] { return std::shared_ptr<kit::CameraDevice>(); });
    const auto previousSink = kit::Log::setSink([](std::string_view) {});
    const zova::test::TemporaryFolder pictures;

    std::printf("Frame times over scripted flows, main thread CPU time (wall time) in ms, against %.1f ms "
                "(the slowest frame decides)\n",
                kFrameBudgetMs);
    bool allRan = true;
    for (const Flow& flow : kFlows) {
        const std::string name = std::filesystem::path(flow.script).stem().string();
        if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
        std::vector<double> cpu;
        std::vector<double> wall;
        std::string error;
        if (!measure(flow, pictures.path() / "Pictures", cpu, wall, error) || cpu.empty()) {
            std::printf("  %-34s not measured: %s\n", flow.title, error.empty() ? "no frame was drawn" : error.c_str());
            allRan = false;
            continue;
        }
        const Figures c = figures(cpu);
        const Figures w = figures(wall);
        std::printf("  %-34s %4zu frames  median %5.2f (%5.2f)  p99 %5.2f (%5.2f)  slowest %5.2f (%5.2f)  "
                    "[<= %.1f] %s\n",
                    flow.title, cpu.size(), c.median, w.median, c.p99, w.p99, c.slowest, w.slowest, kFrameBudgetMs,
                    c.slowest <= kFrameBudgetMs ? "met" : "MISSED");
        std::fflush(stdout);
    }
    kit::CameraDevice::setProvider({});
    kit::ImageCatalog::shared().setSearchPaths({});
    kit::Log::setSink(previousSink);
    return allRan ? 0 : 1;
}
