#pragma once

#include "app/shell/ZVNavigationController.h"
#include "crm/ZVCRMDetailController.h"
#include "crm/ZVCRMDetailMoreMessageController.h"
#include "crm/ZVCRMPageReporting.h"
#include "foundation/analytics/EventLogFile.h"
#include "foundation/analytics/ZVAnalytics.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/AutomationDriver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewControllerRegistry.h"
#include "platform/ui/Window.h"
#include "tests/selection/SelectionSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zova::test {

// A signed-in salesperson in front of the in-process sandbox: an application on the manual clock
// drawn by the headless host, and a tab's navigation stack whose root is the screen under test. The
// detail screen's class name is registered as a plain screen, as the client registers its
// stand-in.
class CrmSession {
public:
    explicit CrmSession(SandboxFixture::Options options = {}) : session(std::move(options)) {
        kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
        previousSink_ = kit::Log::setSink([](std::string_view) {});
        driver.waitForOtherThreads(TestRuntime::kWaitBound);
        app.window()->setBackgroundColor(kit::Color::white());
        app.window()->makeKeyAndVisible();
        app.setStatusBarHidden(true);
        kit::ViewControllerRegistry::shared().registerClass<kit::ViewController>("ZVCRMDetailController");
        // Records pass as once a page has ended on the device; nothing is uploaded.
        kit::UserDefaults::standardUserDefaults().setString("page_view_earlier", ZVAnalytics::kFromPageKey);
        ZVAnalytics::shareInstance()->setUploader(
            [](const kit::Json&, std::string, ZVAnalytics::UploadDone, ZVAnalytics::UploadDone) {});
    }
    ~CrmSession() {
        app.setRootViewController(nullptr);
        session.settle(0);
        kit::ViewControllerRegistry::shared().unregisterClass("ZVCRMDetailController");
        kit::ImageCatalog::shared().setSearchPaths({});
        kit::Log::setSink(previousSink_);
    }
    CrmSession(const CrmSession&) = delete;
    CrmSession& operator=(const CrmSession&) = delete;

    TestRuntime& env() { return session.env(); }
    sandbox::SandboxServer& server() { return session.sandbox().server(); }
    std::size_t exchangeCount() { return server().exchanges().size(); }

    // Shows the screen as the root of a tab's navigation stack.
    void show(std::shared_ptr<kit::ViewController> root) {
        navigation = std::make_shared<ZVNavigationController>(std::move(root));
        app.setRootViewController(navigation);
        driver.advance(0.1);
    }

    // Waits until the screen's replies have come (`done`), then lets the screen settle.
    void waitFor(const std::function<bool()>& done) {
        EXPECT_TRUE(env().runUntil(done));
        driver.advance(0.6);
    }

    // The form fields of the last request to the path's endpoint ("addopportunity").
    std::map<std::string, std::string> lastForm(const std::string& endpoint) {
        const auto exchanges = server().exchanges();
        for (auto exchange = exchanges.rbegin(); exchange != exchanges.rend(); ++exchange) {
            const auto path = exchange->target.substr(0, exchange->target.find('?'));
            if (!kit::hasSuffix(path, "/" + endpoint)) continue;
            return formFields(exchange->body);
        }
        return {};
    }

    static std::map<std::string, std::string> formFields(const std::string& body) {
        std::map<std::string, std::string> fields;
        for (const auto& pair : kit::split(body, "&")) {
            const auto equals = pair.find('=');
            if (equals == std::string::npos) continue;
            auto plus = [](std::string text) {
                std::replace(text.begin(), text.end(), '+', ' ');
                return text;
            };
            fields[kit::percentDecode(plus(pair.substr(0, equals))).value_or("?")] =
                kit::percentDecode(plus(pair.substr(equals + 1))).value_or("?");
        }
        return fields;
    }

    // Opens the detail's more-info screen and waits for its reply; null when none opened.
    std::shared_ptr<ZVCRMDetailMoreMessageController> openMoreInfo(ZVCRMDetailController& detail) {
        detail.moreMes();
        driver.advance(0.6);
        auto more = std::dynamic_pointer_cast<ZVCRMDetailMoreMessageController>(navigation->topViewController());
        if (more) waitFor([&] { return more->detailMoreM() != nullptr; });
        return more;
    }

    // A page reporter that keeps the pages in `reportedPages`, as the application keeps its current
    // page.
    ZVCRMPageReporting::PageReporter pageReporter() {
        return [this](const std::string& page) { reportedPages.push_back(page); };
    }

    // The names of the analytics records made so far, in order (events as they happen, pages as
    // they end), from the record at `from` on.
    static std::vector<std::string> analyticsRecords(std::size_t from = 0) {
        const auto analytics = ZVAnalytics::shareInstance();
        analytics->waitUntilIdle();
        std::vector<std::string> names;
        for (const auto& record : EventLogFile().records()) names.push_back(record.value("operateType", "?"));
        for (const auto& info : analytics->upLoadWaitingArr()) names.push_back(info.operateType.value_or("?"));
        names.erase(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(std::min(from, names.size())));
        return names;
    }

    // The message of the topmost alert, if one shows.
    std::optional<std::string> alertMessage() {
        const auto alerts = kit::AlertView::visibleAlerts(*app.window());
        if (alerts.empty()) return std::nullopt;
        return alerts.back()->message();
    }

    SelectionSession session;
    kit::Application app{std::make_shared<kit::ApplicationDelegate>()};
    kit::HeadlessHost host{app.window(), session.env().loop(), session.env().clock()};
    kit::AutomationDriver driver{host.window(), host.pointer(), host.compositor(), session.env().loop()};
    std::shared_ptr<kit::NavigationController> navigation;
    std::vector<std::string> reportedPages;

private:
    kit::Log::Sink previousSink_;
};

}  // namespace zova::test
