// The merchant-service screens driven end to end by automation scripts (tests/app/scripts),
// headless, against the in-process sandbox: the price query and the qualification check from the
// plus menu, and the business card edited from the side menu and read again after a restart of
// the client.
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
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "selection/ZVTopBarView.h"
#include "services/ZVCardStore.h"
#include "tests/app/LaunchedClient.h"
#include "tests/selection/SelectionSession.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

// One launch of the client: the application with its delegate, drawn by the headless host.
struct ServicesClient {
    explicit ServicesClient(zova::test::TestRuntime& env) : host(app.window(), env.loop(), env.clock()),
          driver(host.window(), host.pointer(), host.compositor(), env.loop()) {
        driver.waitForOtherThreads(zova::test::TestRuntime::kWaitBound);
    }

    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
    kit::Application app{delegate};
    kit::HeadlessHost host;
    kit::AutomationDriver driver;
};

class ServicesScriptsIntegrationTest : public ::testing::Test {
protected:
    ServicesScriptsIntegrationTest() {
        kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
        ZVScreenRegistration::registerScreens();
        kit::CameraDevice::setProvider([] { return std::shared_ptr<kit::CameraDevice>(); });
        previousSink_ = kit::Log::setSink([](std::string_view) {});
    }
    ~ServicesScriptsIntegrationTest() override {
        stop();
        kit::CameraDevice::setProvider({});
        kit::ImageCatalog::shared().setSearchPaths({});
        kit::Log::setSink(previousSink_);
    }

    // The photo library of the client: one picture in a folder of its own (the QR picture of the
    // card, the licence photo of the check).
    static kit::Json picturesSettings(const std::filesystem::path& folder) {
        kit::Files::createDirectories(folder);
        kit::BitmapContext bitmap({90, 60}, 1);
        bitmap.context().setFillColor(kit::Color::black());
        bitmap.context().fillRect({0, 0, 90, 60});
        const auto png = *bitmap.makeImage()->pngData();
        kit::Files::writeAtomically(folder / "picture.png",
                                    std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        return kit::Json{{"photos", {{"folder", folder.string()}}}};
    }

    static zova::test::SandboxFixture::Options sandboxOptions(const std::filesystem::path& folder) {
        zova::test::SandboxFixture::Options options;
        options.settingsPatch = picturesSettings(folder);
        return options;
    }

    void start() {
        client_ = std::make_unique<ServicesClient>(session_.env());
        ASSERT_TRUE(client_->app.launch());
    }

    // Closes the client as the process would end, keeping its data folder.
    void stop() {
        if (!client_) return;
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
        return run(*script, name);
    }

    ::testing::AssertionResult runSteps(std::string_view steps) {
        std::string error;
        const auto script = kit::AutomationScript::parse(steps, error);
        if (!script) return ::testing::AssertionFailure() << error;
        return run(*script, "steps");
    }

    ::testing::AssertionResult run(const kit::AutomationScript& script, const char* name) {
        std::string error;
        if (!script.run(client_->driver, error)) {
            return ::testing::AssertionFailure() << name << ": " << error << " " << client_->driver.lastError();
        }
        return ::testing::AssertionSuccess();
    }

    // A finger down and up at a point of the window, straight away: no waiting for what moves.
    void tapNow(kit::Point point) {
        client_->host.pointer().press(point);
        client_->host.pointer().release(point);
    }

    zova::test::TemporaryFolder pictures_;
    zova::test::SelectionSession session_{sandboxOptions(pictures_.path() / "Pictures")};
    std::unique_ptr<ServicesClient> client_;
    kit::Log::Sink previousSink_;
};

TEST_F(ServicesScriptsIntegrationTest, ThePriceQueryFollowsTheCityOfTheFilterBar) {
    start();
    EXPECT_TRUE(run("price-query.zscript"));
}

// The price query slides up over 效果控: a tap where the category title of the filter bar was
// reaches nothing, so no category panel waits behind the query when it closes.
TEST_F(ServicesScriptsIntegrationTest, ATapWhileThePriceQuerySlidesUpReachesNothingBehindIt) {
    start();
    ASSERT_TRUE(runSteps("wait placeholder=输入帐号\n"
                         "tap placeholder=输入帐号\n"
                         "type liuyang\n"
                         "key return\n"
                         "type Zova@100002\n"
                         "key return\n"
                         "wait 销售 5\n"));
    auto& driver = client_->driver;
    const auto bar =
        std::dynamic_pointer_cast<ZVTopBarView>(driver.findView(kit::ViewQuery::withClassName("ZVTopBarView")));
    ASSERT_TRUE(bar);
    const auto sales = driver.touchPoint(kit::ViewQuery::withText("销售"));
    ASSERT_TRUE(sales);
    ASSERT_TRUE(runSteps("drag 187,642 187,642 0\nadvance 1\n"));  // the plus button opens its menu
    const auto priceItem = driver.touchPoint(kit::ViewQuery::withTag(3));
    ASSERT_TRUE(priceItem);

    tapNow(*priceItem);
    auto& env = session_.env();
    env.runFor(kit::ViewController::kPresentationDuration / 4);
    const auto price = client_->app.rootViewController()->presentedViewController();
    ASSERT_TRUE(price);
    tapNow(*sales);
    env.runFor(1);
    EXPECT_FALSE(bar->curTitle());

    price->dismissViewControllerAnimated(true);
    env.runFor(1);
    EXPECT_FALSE(client_->app.rootViewController()->presentedViewController());
    EXPECT_FALSE(bar->curTitle());
    EXPECT_FALSE(bar->curTable());
}

TEST_F(ServicesScriptsIntegrationTest, ALicenceIsLookedUpAndUploadedFromThePlusMenu) {
    start();
    EXPECT_TRUE(run("qualification-check.zscript"));
}

TEST_F(ServicesScriptsIntegrationTest, TheEditedCardSurvivesARestartOfTheClient) {
    start();
    ASSERT_TRUE(run("business-card-edit.zscript"));
    stop();

    start();
    EXPECT_TRUE(run("business-card-after-restart.zscript"));
    const auto stored = ZVCardStore::loadQrCode("zhangwei");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pixelWidth(), stored->pixelHeight()) << "the cropped square";
    bool shown = false;
    for (const auto& view : client_->driver.findViews(kit::ViewQuery::withClassName("ImageView"))) {
        const auto image = std::static_pointer_cast<kit::ImageView>(view)->image();
        if (image && image->pixelWidth() == stored->pixelWidth() && client_->driver.isShown(*view)) shown = true;
    }
    EXPECT_TRUE(shown) << "the QR picture on the card";
}

}  // namespace
