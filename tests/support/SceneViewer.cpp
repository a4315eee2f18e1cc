// Shows a test scene in a host: the desktop window (click the list's rows), or headless with
// --snapshot FILE to write the screen as PNG.
//
//   zova-scenes [list|layers] [--headless] [--snapshot FILE]

#include "platform/core/Runtime.h"
#include "platform/host/Host.h"
#include "tests/support/Scenes.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const kit::HostOptions options = kit::HostOptions::parse(argc, argv);
    if (options.error) {
        std::cerr << *options.error << "\n";
        return 2;
    }
    std::string name = "list";
    // The last argument without leading dashes names the scene. The word after --snapshot is
    // skipped, or its file name would be taken for a scene.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--snapshot") {
            ++i;
        } else if (!arg.starts_with("--")) {
            name = arg;
        }
    }

    // mkdtemp writes the folder's real name over the X's, so the string must be writable and holds
    // the usable path afterwards.
    std::string folder = (std::filesystem::temp_directory_path() / "zova-scenes-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::cerr << "no temporary folder\n";
        return 1;
    }
    // The status outlives the inner block, whose end destroys the host, scene and runtime before
    // their data folder is removed.
    int status = 0;
    {
        kit::Runtime::Options runtimeOptions;
        runtimeOptions.dataFolder = folder;
        kit::Runtime runtime(std::move(runtimeOptions));
        zova::test::loadSceneFonts(ZOVA_SOURCE_DIR);
        zova::test::Scene scene = zova::test::makeScene(name);
        if (!scene.window) {
            std::cerr << "unknown scene " << name << "\n";
            status = 2;
        } else {
            scene.window->makeKeyAndVisible();
            const auto host = kit::Host::create(scene.window, options);
            status = host->run();
        }
    }
    // With an error code the removal does not throw, and a failure leaves the exit status as it
    // was.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
