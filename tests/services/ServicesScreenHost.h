#pragma once

#include "foundation/ui/ZVFailureIndicator.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/AutomationDriver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "services/ZVServicesShell.h"
#include "tests/selection/SelectionSession.h"
#include "tests/support/Snapshots.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zova::test {

// A shell that answers the layout as it is told and keeps the page names it is given.
class RecordingServicesShell : public ZVServicesShell {
public:
    bool crmLayout = true;
    std::vector<std::optional<std::string>> pages;

    bool shouldChange() override { return crmLayout; }
    void setCurrentPage(std::optional<std::string> page) override { pages.push_back(std::move(page)); }
};

// An application with one window on a runtime's manual clock, drawn by the headless host, with
// the recording shell installed. A screen goes in as the window's root, alone (the plus-menu
// layout presents it so) or in a navigation controller (pushed from a tab).
class ServicesWindow {
public:
    explicit ServicesWindow(TestRuntime& env) : env_(env), host(app.window(), env.loop(), env.clock()),
          driver(host.window(), host.pointer(), host.compositor(), env.loop()) {
        pinFonts();
        kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
        ZVServicesShell::install(shell);
        app.window()->setBackgroundColor(kit::Color::white());
        app.window()->makeKeyAndVisible();
        app.setStatusBarHidden(true);
    }
    ~ServicesWindow() {
        app.setRootViewController(nullptr);
        env_.runUntilIdle();
        ZVServicesShell::install(nullptr);
        kit::ImageCatalog::shared().setSearchPaths({});
    }
    ServicesWindow(const ServicesWindow&) = delete;
    ServicesWindow& operator=(const ServicesWindow&) = delete;

    void show(const std::shared_ptr<kit::ViewController>& screen, bool inNavigation) {
        if (inNavigation) {
            navigation = std::make_shared<kit::NavigationController>(screen);
            app.setRootViewController(navigation);
        } else {
            app.setRootViewController(screen);
        }
        driver.advance(0.1);
    }

    // The failure overlays shown in a view.
    static std::vector<std::shared_ptr<ZVFailureIndicator>> failures(const kit::View& view) {
        std::vector<std::shared_ptr<ZVFailureIndicator>> found;
        for (const auto& child : view.subviews()) {
            if (auto indicator = std::dynamic_pointer_cast<ZVFailureIndicator>(child)) found.push_back(indicator);
        }
        return found;
    }

    ::testing::AssertionResult matches(const std::string& name, const std::filesystem::path& testFile) {
        return matchesSnapshot(*driver.snapshot(), storedSnapshot(testFile, name));
    }

private:
    TestRuntime& env_;

public:
    std::shared_ptr<RecordingServicesShell> shell = std::make_shared<RecordingServicesShell>();
    std::shared_ptr<kit::ApplicationDelegate> delegate = std::make_shared<kit::ApplicationDelegate>();
    kit::Application app{delegate};
    kit::HeadlessHost host;
    kit::AutomationDriver driver;
    std::shared_ptr<kit::NavigationController> navigation;
};

// The window against the in-process sandbox.
class ServicesScreenHost {
public:
    ServicesScreenHost() = default;

    void show(const std::shared_ptr<kit::ViewController>& screen, bool inNavigation) { window.show(screen, inNavigation); }
    static std::vector<std::shared_ptr<ZVFailureIndicator>> failures(const kit::View& view) {
        return ServicesWindow::failures(view);
    }

    SelectionSession session;
    ServicesWindow window{session.env()};
    std::shared_ptr<RecordingServicesShell>& shell = window.shell;
    kit::AutomationDriver& driver = window.driver;
};

}  // namespace zova::test
