// The baseline of the start-up benchmark: a process that starts the platform, draws one empty
// frame of the window headless and writes it as PNG, as `zova --headless --snapshot FILE` does for
// the sign-in screen.
#include "platform/core/Runtime.h"
#include "platform/host/Host.h"
#include "platform/host/HostOptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

int main(int argc, char** argv) {
    const auto options = kit::HostOptions::parse(argc, argv);
    if (options.error) return 2;
    kit::Runtime runtime(kit::Runtime::Options{});
    kit::Application application(nullptr);
    auto host = kit::Host::create(application.window(), options);
    application.window()->makeKeyAndVisible();
    application.launch();
    return host->run();
}
