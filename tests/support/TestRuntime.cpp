/*
 * Gives each test runtime its own temporary folder, clock and settings, with resources read from
 * the source tree.
 */
#include "tests/support/TestRuntime.h"

#include <cstdlib>
#include <string>

namespace zova::test {

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zova-test-XXXXXX").string();
    // Aborts because no test could go on without the folder.
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path sourceRoot() {
    // An empty variable counts as unset, leaving the path fixed at build time.
    if (const char* root = std::getenv("ZOVA_SOURCE_DIR"); root && *root) return root;
    return ZOVA_SOURCE_DIR;
}

TestRuntime::TestRuntime(kit::Json settings) {
    kit::Runtime::Options options;
    options.dataFolder = folder_.path() / "data";
    options.settings = kit::Settings(std::move(settings), folder_.path());
    options.clock = &clock_;
    options.resourceFolders = {sourceRoot() / "resources"};
    runtime_ = std::make_unique<kit::Runtime>(std::move(options));
}

// Ends the runtime while the clock it points to and its folder still exist.
TestRuntime::~TestRuntime() { runtime_.reset(); }

}  // namespace zova::test
