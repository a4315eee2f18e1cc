/*
 * Tests the crash reporter in two ways. A death test lets a child process start the reporter and
 * abort, then the parent opens the folder both sides derive from the parent's process id and
 * checks the one report in it. The other test stays in its own process and covers the rules for
 * starting, without a crash.
 */
#include "platform/services/CrashReporter.h"

#include "platform/core/Files.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace kit {
namespace {

namespace fs = std::filesystem;

// Where the dying child writes: named after the parent test process, which the child knows as its
// parent.
fs::path reportFolder(pid_t testProcess) {
    return fs::path(::testing::TempDir()) / ("zova-crash-reports-" + std::to_string(testProcess));
}

// Starts the reporter and aborts, in the child process of a death test.
[[noreturn]] void startAndAbort() {
    CrashReporter::start("123456789", reportFolder(::getppid()));
    std::abort();
}

TEST(CrashReporterDeathTest, AnAbortLeavesAReportAndStillEndsTheProcess) {
    // This style runs the test binary again for the child, which goes through this test from its
    // top. There `folder` is built from the child's own id, so startAndAbort() works out the
    // shared one from the parent's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path folder = reportFolder(::getpid());
    // Process ids are reused, and a leftover report would spoil the count below.
    Files::remove(folder);
    // The child must die of the signal itself; an ordinary exit after writing the report would
    // fail here.
    EXPECT_EXIT(startAndAbort(), ::testing::KilledBySignal(SIGABRT), "");

    ASSERT_TRUE(fs::is_directory(folder));
    int reports = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        ++reports;
        EXPECT_TRUE(entry.path().filename().string().starts_with("crash-"));
        EXPECT_EQ(entry.path().extension(), ".txt");
        EXPECT_EQ(fs::status(entry.path()).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        const auto text = Files::read(entry.path());
        ASSERT_TRUE(text);
        EXPECT_NE(text->find("Application identifier: 123456789"), std::string::npos);
        EXPECT_NE(text->find("Signal: 6 SIGABRT"), std::string::npos);
        EXPECT_NE(text->find("Stack:"), std::string::npos);
    }
    // An empty folder would skip the loop and its checks, so the count has to be tested too.
    EXPECT_EQ(reports, 1);
    Files::remove(folder);
}

TEST(CrashReporter, StartsOnceAndNeedsAnIdentifier) {
    zova::test::TestRuntime env;
    EXPECT_FALSE(CrashReporter::start(""));
    EXPECT_FALSE(CrashReporter::isStarted());
    ASSERT_TRUE(CrashReporter::start("123456789"));
    EXPECT_TRUE(CrashReporter::isStarted());
    EXPECT_TRUE(fs::is_directory(CrashReporter::defaultFolder()));
    EXPECT_TRUE(CrashReporter::defaultFolder().string().starts_with(env.dataFolder().string()));
    // A second start is refused even with another valid identifier, whereas the refused empty one
    // above did not use up the single start.
    EXPECT_FALSE(CrashReporter::start("987654321"));
    // Nothing crashed: no report.
    EXPECT_TRUE(fs::is_empty(CrashReporter::defaultFolder()));
}

}  // namespace
}  // namespace kit
