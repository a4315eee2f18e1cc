// The qualification check driven end to end by an automation script (tests/app/scripts), headless,
// against the in-process sandbox.
#include "app/AppDelegate.h"
#include "app/ZVScreenRegistration.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/host/HeadlessHost.h"
#include "platform/media/CameraDevice.h"
#include "platform/ui/Application.h"
#include "platform/ui/AutomationDriver.h"
#include "platform/ui/AutomationScript.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "tests/app/LaunchedClient.h"
#include "tests/selection/SelectionSession.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// One launch of the client: the application with its delegate, drawn by the headless host.
struct QualificationCheckClient {
    explicit QualificationCheckClient(zova::test::TestRuntime& env) : host(app.window(), env.loop(), env.clock()),
          driver(host.window(), host.pointer(), host.compositor(), env.loop()) {
        driver.waitForOtherThreads(zova::test::TestRuntime::kWaitBound);
    }

    // Members are built in the order they are declared: the host takes its window from the app and
    // the driver takes its window, pointer and compositor from the host, so this order must stay.
    // Destruction runs the other way, driver first.
    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
    kit::Application app{delegate};
    kit::HeadlessHost host;
    kit::AutomationDriver driver;
};

class QualificationCheckScriptIntegrationTest : public ::testing::Test {
protected:
    QualificationCheckScriptIntegrationTest() {
        kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
        ZVScreenRegistration::registerScreens();
        // The provider hands out a null pointer, so the client finds no camera device here.
        kit::CameraDevice::setProvider([] { return std::shared_ptr<kit::CameraDevice>(); });
        // Log lines are discarded during the test; the sink that was in place is kept so the
        // destructor can put it back.
        previousSink_ = kit::Log::setSink([](std::string_view) {});
    }
    ~QualificationCheckScriptIntegrationTest() override {
        // Runs first, while session_ still exists, because stop() settles the session and resets
        // state through its runtime.
        stop();
        kit::CameraDevice::setProvider({});
        kit::ImageCatalog::shared().setSearchPaths({});
        kit::Log::setSink(previousSink_);
    }

    // The photo library of the client: one picture in a folder of its own.
    static kit::Json picturesSettings(const std::filesystem::path& folder) {
        // The folder is a "Pictures" subfolder of the temporary one, so it has to be made before
        // the picture is written.
        kit::Files::createDirectories(folder);
        kit::BitmapContext bitmap({90, 60}, 1);
        bitmap.context().setFillColor(kit::Color::black());
        bitmap.context().fillRect({0, 0, 90, 60});
        // The bytes stay in a named local because the string_view passed to the write below only
        // points at them.
        const auto png = *bitmap.makeImage()->pngData();
        kit::Files::writeAtomically(folder / "licence.png",
                                    std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        return kit::Json{{"photos", {{"folder", folder.string()}}}};
    }

    static zova::test::SandboxFixture::Options sandboxOptions(const std::filesystem::path& folder) {
        zova::test::SandboxFixture::Options options;
        options.settingsPatch = picturesSettings(folder);
        return options;
    }

    void start() {
        client_ = std::make_unique<QualificationCheckClient>(session_.env());
        // A failed assertion leaves start() only; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(client_->app.launch());
    }

    // Closes the client as the process would end, keeping its data folder.
    void stop() {
        // Makes a second call harmless, and lets the destructor call stop() even when no client
        // was started.
        if (!client_) return;
        // The screens are let go and the session settled while the client is still alive; the
        // process-wide state is reset only once the client is gone.
        client_->app.setRootViewController(nullptr);
        session_.settle(0);
        client_.reset();
        zova::test::resetLaunchedClient(session_.env().runtime());
    }

    ::testing::AssertionResult run(const char* name) {
        const auto file = zova::test::sourceRoot() / "tests" / "app" / "scripts" / name;
        std::string error;
        const auto script = kit::AutomationScript::load(file, error);
        if (!script) return ::testing::AssertionFailure() << error;
        if (!script->run(client_->driver, error)) {
            // The message joins the script's own error with the driver's last one, and EXPECT_TRUE
            // prints it on failure.
            return ::testing::AssertionFailure() << name << ": " << error << " " << client_->driver.lastError();
        }
        return ::testing::AssertionSuccess();
    }

    zova::test::TemporaryFolder pictures_;
    // Must follow pictures_: its initialiser uses that folder's path and writes the picture there
    // before the session is built.
    zova::test::SelectionSession session_{sandboxOptions(pictures_.path() / "Pictures")};
    std::unique_ptr<QualificationCheckClient> client_;
    kit::Log::Sink previousSink_;
};

TEST_F(QualificationCheckScriptIntegrationTest, ALicenceIsLookedUpAndUploadedFromThePlusMenu) {
    start();
    EXPECT_TRUE(run("qualification-check.zscript"));
}

}  // namespace
