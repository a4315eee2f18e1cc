/*
 * Builds the process-wide platform services from the options and settings, and publishes them as
 * the current runtime. The constructor creates storage, bundle and device first, then the main
 * loop and the queues that depend on it. Only the finished object is stored in the atomic pointer
 * that current() and exists() read. Destruction goes the other way, ending the worker queue before
 * the pointer is cleared and the remaining members go.
 */
#include "platform/core/Runtime.h"

#include "platform/core/Log.h"
#include "platform/core/Text.h"

#include <atomic>
#include <cstdlib>

namespace kit {
namespace {

std::atomic<Runtime*> currentRuntime{nullptr};

// The vendor identifier: a random UUID made on first launch and kept in the data folder.
std::string vendorIdentifier(const DataFolder& folder) {
    // A stored text of any length other than 36, the length of a written UUID, is replaced. If the
    // new one cannot be stored, it serves this run and the next launch makes another.
    const auto file = folder.library() / "vendor-id";
    if (auto stored = Files::read(file); stored && stored->size() == 36) return *stored;
    auto fresh = makeUuid();
    if (!Files::writeAtomically(file, fresh)) Log::line("device: cannot store the vendor identifier");
    return fresh;
}

Bundle makeBundle(const Settings& settings, std::vector<std::filesystem::path> folders) {
    Bundle::Info info;
    info.shortVersion = settings.string("app.shortVersion").value_or("1.0.0");
    info.version = settings.string("app.build").value_or("1");
    info.identifier = settings.string("app.bundleIdentifier").value_or("com.zova.sales");
    info.executableName = settings.string("app.executable").value_or("zova");
    // Placed ahead of the folders from the options.
    if (auto extra = settings.path("app.resources")) folders.insert(folders.begin(), *extra);
    // Maps a resource's file name to the path configured for it; a key absent from the settings
    // adds no entry.
    std::map<std::string, std::filesystem::path> placed;
    if (auto path = settings.path("crypto.postPublicKey")) placed["post_public_key.der"] = *path;
    if (auto path = settings.path("crypto.privateKey")) placed["private_key.p12"] = *path;
    return Bundle(std::move(info), std::move(folders), std::move(placed));
}

// The screen is read once, here; the command line refuses a malformed setting before.
Device::ScreenMetrics screenOf(const Settings& settings) {
    std::string error;
    if (auto screen = Device::screenFromSettings(settings, error)) {
        return *screen;
    }
    Log::line("device: " + error + "; the default screen is used");
    return {};
}

}  // namespace

Runtime::Runtime(Options options)
    : settings_(std::move(options.settings)),
      systemClock_(options.clock ? nullptr : std::make_unique<SystemClock>()),
      clock_(options.clock ? options.clock : systemClock_.get()),
      dataFolder_(options.dataFolder.empty() ? DataFolder::defaultRoot() : options.dataFolder) {
    userDefaults_ = std::make_unique<UserDefaults>(dataFolder_.library() / "Preferences" / "defaults.json");
    keychain_ = std::make_unique<Keychain>(dataFolder_.library() / "keychain.json");
    bundle_ = std::make_unique<Bundle>(makeBundle(settings_, std::move(options.resourceFolders)));
    device_ = std::make_unique<Device>(Device::Description{
        settings_.string("device.machine").value_or(Device::hostMachine()),
        settings_.string("device.systemVersion").value_or("9.3"),
        vendorIdentifier(dataFolder_),
        Device::languagesFromEnvironment(),
        screenOf(settings_),
    });
    // The queues below take a reference to this loop, so it has to be created first.
    mainLoop_ = std::make_unique<RunLoop>(*clock_);
    mainQueue_ = std::make_unique<MainQueue>(*mainLoop_);
    globalQueue_ = std::make_unique<WorkerQueue>(*mainLoop_, "global", options.globalQueueThreads);

    // The exchange succeeds only while the pointer is null, so of two runtimes created at once
    // just one is accepted. Because this comes last, nothing constructed above may call current(),
    // which would abort.
    Runtime* expected = nullptr;
    if (!currentRuntime.compare_exchange_strong(expected, this)) {
        Log::line("runtime: a second runtime was created while one exists");
        std::abort();
    }
}

Runtime::~Runtime() {
    // Workers may still post to the main loop; stop them before anything they use goes away.
    globalQueue_.reset();
    // Cleared before the other members are destroyed, so their destructors find no current
    // runtime.
    currentRuntime.store(nullptr);
}

// Aborts without a runtime; code that may run outside its lifetime has to ask exists() first.
Runtime& Runtime::current() {
    Runtime* runtime = currentRuntime.load();
    if (!runtime) {
        Log::line("runtime: used before the application created it");
        std::abort();
    }
    return *runtime;
}

bool Runtime::exists() { return currentRuntime.load() != nullptr; }

}  // namespace kit
