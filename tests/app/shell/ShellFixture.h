#pragma once

#include "app/AppDelegate.h"
#include "app/ZVScreenRegistration.h"
#include "app/shell/ZVLeftMenuViewController.h"
#include "app/shell/ZVTabBarController.h"
#include "foundation/analytics/EventLogFile.h"
#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/analytics/ZVGzipUtility.h"
#include "foundation/state/ZVParamModel.h"
#include "foundation/state/ZVUserModel.h"
#include "insight/map/ZVMap.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/Application.h"
#include "platform/ui/AutomationDriver.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SideMenuViewController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/ViewControllerRegistry.h"
#include "platform/ui/Window.h"
#include "tests/app/shell/StandInScreen.h"
#include "tests/support/Snapshots.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zova::test {

// The signed-in shell that the application delegate's root switch builds: the three tabs (the CRM
// home or the empty middle tab under the plus button, by the user's product line) in the side
// menu with the left menu, as the root of an application on the manual clock, drawn by the
// headless host. The fixture builds nothing of the shell itself; it only keeps handles to the
// parts that the switch made. Analytics records go to the event file, which events() reads back.
class ShellFixture : public RuntimeTest {
protected:
    static constexpr std::int32_t kCrmLine = 100001;
    static constexpr std::int32_t kPlusLine = 100002;

    ShellFixture() {
        pinFonts();
        // The delegate logs the side menu's comings and goings.
        previousLogSink_ = kit::Log::setSink([](std::string_view) {});
        kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
        ZVScreenRegistration::registerScreens();
        // These tests run without a network: the statistics and shops-around tabs are stand-ins.
        for (const char* name : {"ZVLineChartViewController", "ZVAroundShopViewController"}) {
            kit::ViewControllerRegistry::shared().registerClass(
                name, [name] { return std::make_shared<StandInScreen>(name, true); });
        }
        app.window()->setBackgroundColor(kit::Color::white());
        app.window()->makeKeyAndVisible();
        // The status bar shows the local time: left out of the pictures.
        app.setStatusBarHidden(true);
        // Records pass once a page has ended on the device; nothing is uploaded.
        kit::UserDefaults::standardUserDefaults().setString("page_view_earlier", ZVAnalytics::kFromPageKey);
        ZVAnalytics::shareInstance()->setUploader([](const kit::Json&, std::string, ZVAnalytics::UploadDone,
                                                     ZVAnalytics::UploadDone) {});
    }

    ~ShellFixture() override {
        app.setRootViewController(nullptr);
        ZVAnalytics::resetSharedInstanceForTests();
        ZVParamModel::resetSharedParamModelForTests();
        ZVMap::resetSharedMapForTests();
        kit::TabBarItem::appearance() = {};
        kit::ImageCatalog::shared().setSearchPaths({});
        kit::Log::setSink(std::move(previousLogSink_));
    }

    void signIn(std::int32_t productLine, const std::string& name = "张三") {
        auto user = std::make_shared<ZVUserModel>();
        user->productLine = productLine;
        user->username = name;
        ZVParamModel::sharedParamModel()->setUser(user);
        ZVParamModel::sharedParamModel()->setIsLogin(true);
    }

    // Switches the root to the signed-in shell through the delegate, as a sign-in does, lets the
    // snapshot transition end and reads the shell's parts.
    void buildShell() {
        delegate->setRootControllersWithLoginVc(false);
        readShell();
        driver.advance(AppDelegate::kTransitionDuration);
    }

    // The parts of the shell that the tests read: the delegate's tab bar controller, the side-menu
    // container at the window's root and its left menu. Null where the root is something else.
    void readShell() {
        tabs = delegate->tb();
        container = std::dynamic_pointer_cast<kit::SideMenuViewController>(app.rootViewController());
        menu = container ? std::dynamic_pointer_cast<ZVLeftMenuViewController>(container->leftMenuViewController())
                         : nullptr;
    }

    // The analytics records written so far, by name.
    std::vector<std::string> events() {
        ZVAnalytics::shareInstance()->waitUntilIdle();
        std::vector<std::string> names;
        const auto bytes = kit::Files::read(env_.dataFolder() / "data" / "Documents" / EventLogFile::kFileName);
        if (!bytes || bytes->empty()) return names;
        const auto text = ZVGzipUtility::decompressData(*bytes);
        if (!text) return names;
        const auto records = kit::parseJson(*text);
        if (!records || !records->is_array()) return names;
        for (const auto& record : *records) names.push_back(record.value("operateType", std::string("?")));
        return names;
    }

    ::testing::AssertionResult matches(const std::string& name, const std::filesystem::path& testFile) {
        return matchesSnapshot(*driver.snapshot(), storedSnapshot(testFile, name));
    }

    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
    kit::Application app{delegate};
    kit::HeadlessHost host{app.window(), env_.loop(), env_.clock()};
    kit::AutomationDriver driver{host.window(), host.pointer(), host.compositor(), env_.loop()};
    std::shared_ptr<ZVTabBarController> tabs;
    std::shared_ptr<ZVLeftMenuViewController> menu;
    std::shared_ptr<kit::SideMenuViewController> container;

private:
    kit::Log::Sink previousLogSink_;
};

}  // namespace zova::test
