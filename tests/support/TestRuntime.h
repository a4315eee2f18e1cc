#pragma once

#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace zova::test {

// A private temporary folder, removed with everything in it when the object dies.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The source tree's root, from $ZOVA_SOURCE_DIR (set by CTest) or the compiled-in path.
std::filesystem::path sourceRoot();

// A runtime on a manual clock and a fresh data folder: the base of every test that touches the
// platform. Settings may be given as JSON; the repository's resources folder is on the resource path.
class TestRuntime {
public:
    explicit TestRuntime(kit::Json settings = kit::Json::object());
    ~TestRuntime();

    kit::Runtime& runtime() { return *runtime_; }
    kit::ManualClock& clock() { return clock_; }
    kit::RunLoop& loop() { return runtime_->mainLoop(); }
    const std::filesystem::path& dataFolder() const { return folder_.path(); }

    void runUntilIdle() { loop().runUntilIdle(); }
    void runFor(double seconds) { loop().runFor(kit::seconds(seconds)); }
    // Waits (on real time, without moving the clock) for work from other threads. The bound only
    // keeps a test that hangs from blocking the suite; it is far beyond what a sanitizer build on
    // a machine busy with other builds needs, so that no test fails for being slow.
    static constexpr std::chrono::minutes kWaitBound{2};
    bool runUntil(const std::function<bool()>& done) { return loop().runUntil(done, kWaitBound); }

private:
    TemporaryFolder folder_;
    kit::ManualClock clock_;
    std::unique_ptr<kit::Runtime> runtime_;
};

// A gtest fixture owning a TestRuntime.
class RuntimeTest : public ::testing::Test {
protected:
    TestRuntime env_;
};

}  // namespace zova::test
