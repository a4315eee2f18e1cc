// The client's entry point: reads the command line and the settings, sets up the platform, and
// runs the application in a window (or headless).
#include "app/AppDelegate.h"
#include "app/ZVScreenRegistration.h"
#include "app/login/ZVLoginViewController.h"
#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/network/ZVNetwork.h"
#include "foundation/ui/UIButton+ZV.h"
#include "platform/core/Device.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/FontLibrary.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/host/Host.h"
#include "platform/host/HostOptions.h"
#include "platform/net/URLSession.h"
#include "platform/services/RemoteNotifications.h"
#include "platform/ui/Application.h"
#include "platform/ui/AutomationDriver.h"
#include "platform/ui/AutomationScript.h"
#include "platform/ui/Window.h"
#include "push/ZOVAPush.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

struct CommandLine {
    std::optional<std::string> settings;
    std::optional<std::string> dataDir;
};

constexpr const char* kUsage =
    "usage: zova [--settings FILE] [--data-dir DIR] [--headless] [--snapshot FILE] [--script FILE]\n";

// Our own options; the host's (--headless, --snapshot) and the automation script's (--script) are
// read by their owners and skipped here.
std::optional<CommandLine> parse(int argc, char** argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == "--settings" && hasValue) {
            line.settings = argv[++i];
        } else if (arg == "--data-dir" && hasValue) {
            line.dataDir = argv[++i];
        } else if ((arg == "--snapshot" || arg == "--script") && hasValue) {
            ++i;
        } else if (arg == "--headless" || arg.starts_with("--snapshot=") || arg.starts_with("--script=")) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    return line;
}

int runScript(const std::filesystem::path& file, kit::Host& host, kit::RunLoop& loop) {
    std::string error;
    const auto script = kit::AutomationScript::load(file, error);
    if (!script) {
        kit::Log::line("zova: " + error);
        return 1;
    }
    kit::AutomationDriver driver(host.window(), host.pointer(), host.compositor(), loop);
    if (!script->run(driver, error)) {
        kit::Log::line("zova: script failed: " + error);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto line = parse(argc, argv);
    const auto hostOptions = kit::HostOptions::parse(argc, argv);
    std::string error;
    const auto scriptFile = kit::AutomationScript::scriptPath(argc, argv, error);
    if (!line || hostOptions.error || !error.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    kit::ImageCatalog::shared().setSearchPaths({std::filesystem::path(ZOVA_BUILD_RESOURCES) / "images",
                                                std::filesystem::path(ZOVA_SOURCE_RESOURCES) / "images"});
    // The sign-in screen's background is the largest picture of the first frame and takes the
    // longest to decode: a worker thread decodes it from the start, while the settings are read
    // and the platform is set up, and the screen takes it from the catalogue. The catalogue keeps
    // so large a picture only while it is held, so the worker's copy is held until the screen has
    // taken it.
    kit::ImagePtr signInBackground;
    std::jthread backgroundDecode([&signInBackground] {
        signInBackground = kit::ImageCatalog::shared().image(ZVLoginViewController::kBackgroundImageName);
    });
    // The card's small pictures, which the catalogue keeps, are read ahead on another.
    std::jthread cardPictures([] {
        for (const char* name : ZVLoginViewController::kCardPictureNames) kit::ImageCatalog::shared().image(name);
    });

    const auto file = kit::Settings::locate(line->settings);
    if (!file) {
        kit::Log::line("zova: no settings file; pass --settings FILE or set ZOVA_SETTINGS");
        return 1;
    }
    auto settings = kit::Settings::load(*file, error);
    if (!settings) {
        kit::Log::line("zova: " + error);
        return 1;
    }
    // Without "api.httpsBase" the deployment speaks plain http only.
    if (const auto missing = settings->firstMissing({"api.httpBase", "token.productWord",
                                                      "token.keyText", "crypto.aesIv", "crypto.p12Passphrase",
                                                      "crypto.postPublicKey", "crypto.privateKey"})) {
        kit::Log::line("zova: the settings file " + file->string() + " lacks the key \"" + *missing + "\"");
        return 1;
    }
    if (const auto insecure = ZOVAPush::insecureAddressSetting(*settings)) {
        kit::Log::line("zova: the settings key \"" + *insecure + "\" must be an https address");
        return 1;
    }
    if (!kit::Device::screenFromSettings(*settings, error)) {
        kit::Log::line("zova: " + error);
        return 1;
    }

    kit::Runtime::Options options;
    if (line->dataDir) options.dataFolder = *line->dataDir;
    options.settings = std::move(*settings);
    options.resourceFolders = {ZOVA_SOURCE_RESOURCES};
    kit::Runtime runtime(std::move(options));

    kit::FontLibrary::shared().loadConfig(std::filesystem::path(ZOVA_SOURCE_RESOURCES) / "fonts" / "fonts.conf");
    // The first frame's text is drawn in the system font, regular (the sign-in card) and bold
    // (the status bar): its faces are opened on a worker thread meanwhile as well.
    std::jthread faceOpening([] {
        kit::FontLibrary::shared().openFaces({kit::Font::systemFont(kit::Font::kSystemFontSize),
                                              kit::Font::boldSystemFont(kit::Font::kSystemFontSize)});
    });
    kit::URLSession session(runtime.mainLoop(), kit::URLSession::Configuration::fromSettings(runtime.settings()));
    kit::RemoteNotifications notifications(kit::RemoteNotifications::Configuration::fromSettings(runtime.settings()));
    ZVNetwork::setDeviceStringProvider(&ZVAnalytics::deviceString);
    ZV::installButtonHitArea();
    ZVScreenRegistration::registerScreens();

    kit::Application application(std::make_shared<AppDelegate>());
    auto host = kit::Host::create(application.window(), hostOptions);
    host->setLifecycleHandler([&application](bool foreground) { application.hostLifecycleChanged(foreground); });
    const auto turning = application.observeStatusBarOrientation(
        [&host](kit::InterfaceOrientation orientation) { host->setInterfaceOrientation(orientation); });
    application.launch();
    backgroundDecode.join();
    signInBackground.reset();

    if (scriptFile) return runScript(*scriptFile, *host, runtime.mainLoop());
    return host->run();
}
