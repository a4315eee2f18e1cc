#pragma once

#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Device.h"
#include "platform/core/Files.h"
#include "platform/core/Keychain.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/WorkerQueue.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace kit {

// Everything the phone platform provides process-wide: the clock, the main run loop and queues,
// the notification centre, the data folder, user defaults, keychain, bundle, settings and device.
// The application (or a test) creates one; while it lives it is the current runtime, which the
// platform's shared accessors (standardUserDefaults, mainBundle, ...) reach.
class Runtime {
public:
    struct Options {
        std::filesystem::path dataFolder;  // empty: DataFolder::defaultRoot()
        Settings settings;
        Clock* clock = nullptr;  // not owned; empty: the system clock
        std::vector<std::filesystem::path> resourceFolders;
        int globalQueueThreads = 4;
    };

    explicit Runtime(Options options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current();
    static bool exists();

    Clock& clock() { return *clock_; }
    RunLoop& mainLoop() { return *mainLoop_; }
    MainQueue& mainQueue() { return *mainQueue_; }
    WorkerQueue& globalQueue() { return *globalQueue_; }
    NotificationCenter& notificationCenter() { return notificationCenter_; }
    const DataFolder& dataFolder() const { return dataFolder_; }
    UserDefaults& userDefaults() { return *userDefaults_; }
    Keychain& keychain() { return *keychain_; }
    const Settings& settings() const { return settings_; }
    const Bundle& bundle() const { return *bundle_; }
    const Device& device() const { return *device_; }
    bool isMainThread() const { return mainLoop_->isLoopThread(); }

private:
    Settings settings_;
    std::unique_ptr<SystemClock> systemClock_;
    Clock* clock_;
    DataFolder dataFolder_;
    NotificationCenter notificationCenter_;
    std::unique_ptr<UserDefaults> userDefaults_;
    std::unique_ptr<Keychain> keychain_;
    std::unique_ptr<Bundle> bundle_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<RunLoop> mainLoop_;
    std::unique_ptr<MainQueue> mainQueue_;
    std::unique_ptr<WorkerQueue> globalQueue_;  // last: drained and joined first
};

}  // namespace kit
