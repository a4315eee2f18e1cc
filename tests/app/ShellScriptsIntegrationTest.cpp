// The client driven end to end by automation scripts (tests/app/scripts), headless, against the
// in-process sandbox: launch, sign-in through the window, the shell, the side menu, log-out.
#include "app/AppDelegate.h"
#include "app/ZVScreenRegistration.h"
#include "platform/core/Log.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/Application.h"
#include "platform/ui/AutomationDriver.h"
#include "platform/ui/AutomationScript.h"
#include "platform/ui/Window.h"
#include "tests/app/LaunchedClient.h"
#include "tests/selection/SelectionSession.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class ShellScriptsIntegrationTest : public ::testing::TestWithParam<const char*> {
protected:
    ShellScriptsIntegrationTest() {
        kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
        ZVScreenRegistration::registerScreens();
        previousSink_ = kit::Log::setSink([](std::string_view) {});
        // The sign-in and the version check are real requests to the sandbox.
        driver_.waitForOtherThreads(zova::test::TestRuntime::kWaitBound);
    }
    ~ShellScriptsIntegrationTest() override {
        app_.setRootViewController(nullptr);
        session_.settle(0);
        zova::test::resetLaunchedClient(session_.env().runtime());
        kit::ImageCatalog::shared().setSearchPaths({});
        kit::Log::setSink(previousSink_);
    }

    // Signing in selects a city, whose offline map then downloads: a small one here.
    static zova::test::SandboxFixture::Options smallOfflineMaps() {
        zova::test::SandboxFixture::Options options;
        options.settingsPatch = {{"map", {{"offlineRadiusKm", 0.2}}}};
        return options;
    }

    // The sandbox, with the client's shared state reset around the test.
    zova::test::SelectionSession session_{smallOfflineMaps()};
    std::shared_ptr<AppDelegate> delegate_ = std::make_shared<AppDelegate>();
    kit::Application app_{delegate_};
    kit::HeadlessHost host_{app_.window(), session_.env().loop(), session_.env().clock()};
    kit::AutomationDriver driver_{host_.window(), host_.pointer(), host_.compositor(), session_.env().loop()};
    kit::Log::Sink previousSink_;
};

TEST_P(ShellScriptsIntegrationTest, RunsToItsEnd) {
    const auto file = zova::test::sourceRoot() / "tests" / "app" / "scripts" / GetParam();
    std::string error;
    const auto script = kit::AutomationScript::load(file, error);
    ASSERT_TRUE(script) << error;
    ASSERT_TRUE(app_.launch());
    const bool ran = script->run(driver_, error);
    EXPECT_TRUE(ran) << error << " " << driver_.lastError();
}

INSTANTIATE_TEST_SUITE_P(Scripts, ShellScriptsIntegrationTest,
                         ::testing::Values("sign-in-and-out.zscript", "wrong-password.zscript", "data-trends.zscript",
                                           "crm-pool-and-input.zscript", "crm-detail-and-release.zscript",
                                           "shops-around.zscript"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
