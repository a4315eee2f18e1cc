// Against the real browser: each test starts one, so they are few and each covers a whole road.
#include "platform/web/BrowserEngine.h"
#include "platform/web/WebView.h"
#include "tests/platform/web/RecordingWebDelegate.h"

#include "platform/core/Settings.h"
#include "tests/platform/web/ProcessGroupMemory.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kit::BrowserEngine;
using kit::TransportError;
using kit::WebNavigationType;
using kit::WebView;
using zova::test::SandboxFixture;

using PageDelegate = zova::test::RecordingWebDelegate;

// A page whose top 200 points are a red link to "native://back".
constexpr const char* kTestPage = R"(<!doctype html><html><head>
<meta name="viewport" content="width=device-width, initial-scale=1"></head>
<body style="margin:0;background:#fff">
<a href="native://back" style="display:block;height:200px;background:#f00"></a><p>合同</p></body></html>)";

SandboxFixture::Options pagesOptions() {
    SandboxFixture::Options options;
    options.routes = [](sandbox::SandboxServer& server) {
        server.page("web/(.*)", [](const sandbox::WebPageRequest& request) {
            if (request.captures.at(0) == "index.html") return sandbox::WebPage{200, "text/html; charset=utf-8", kTestPage};
            return sandbox::WebPage{404, "text/html; charset=utf-8", "<p>not here</p>"};
        });
    };
    return options;
}

class BrowserEngineWebTest : public ::testing::Test {
protected:
    BrowserEngineWebTest() : sandbox(pagesOptions()) {}

    std::shared_ptr<WebView> makeView(BrowserEngine::Configuration configuration) {
        engine = BrowserEngine::create(sandbox.env().loop(), std::move(configuration));
        auto view = std::make_shared<WebView>(kit::Rect{0, 0, 375, 603}, engine);
        view->setDelegate(delegate);
        return view;
    }

    bool waitForEvents(std::size_t count) {
        return sandbox.env().runUntil([&] { return delegate->events.size() >= count; });
    }

    SandboxFixture sandbox;
    std::shared_ptr<PageDelegate> delegate = std::make_shared<PageDelegate>();
    std::shared_ptr<BrowserEngine> engine;
};

TEST_F(BrowserEngineWebTest, APageLoadsOverHttpsDrawsAndItsNativeLinkLoadsNothing) {
    const auto view = makeView(BrowserEngine::Configuration::fromSettings(kit::Settings(sandbox.settings())));
    ASSERT_FALSE(engine->failure()) << *engine->failure();
    const std::string page = sandbox.server().httpsBase() + "web/index.html";

    const auto started = std::chrono::steady_clock::now();
    view->loadRequest(page);
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"decide " + page, "start", "finish"}));
    EXPECT_EQ(delegate->decisions.at(0).type, WebNavigationType::Other);

    // The first picture of the page (the red link at the top) reaches the view.
    const auto redAtTop = [&] {
        const auto& image = view->pageImage();
        if (!image || image->pixelWidth() < 100) return false;
        const kit::Color c = image->pixel(40, 40);
        return c.r > 0.9 && c.g < 0.1 && c.b < 0.1;
    };
    ASSERT_TRUE(sandbox.env().runUntil(redAtTop));
    const auto drawn = std::chrono::steady_clock::now();
    EXPECT_EQ(view->pageImage()->size(), (kit::Size{375, 603}));
    std::printf("web: load to first drawn page %.0f ms; browser resident memory %ld kB\n",
                std::chrono::duration<double, std::milli>(drawn - started).count(),
                zova::test::processGroupResidentKilobytes(engine->processId()));

    // A tap on the link: decided with its full address as a link, and nothing loads.
    engine->tap({100, 100});
    ASSERT_TRUE(waitForEvents(4));
    EXPECT_EQ(delegate->events.back(), "decide native://back");
    EXPECT_EQ(delegate->decisions.back().type, WebNavigationType::LinkClicked);

    // The next load is the next thing that happens: a page that does not exist fails.
    const std::string missing = sandbox.server().httpsBase() + "web/missing.html";
    view->loadRequest(missing);
    ASSERT_TRUE(waitForEvents(7)) << ::testing::PrintToString(delegate->events);
    EXPECT_EQ(std::vector<std::string>(delegate->events.begin() + 3, delegate->events.end()),
              (std::vector<std::string>{"decide native://back", "decide " + missing, "start", "fail"}));
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(delegate->errors[0].kind, TransportError::Kind::BadStatus);
    EXPECT_EQ(delegate->errors[0].code, 404);
}

// Without the sandbox's pin the browser trusts the system's authorities only: the sandbox's https
// page fails its certificate check.
TEST_F(BrowserEngineWebTest, WithoutThePinTheSandboxCertificateIsRefused) {
    const auto view = makeView(BrowserEngine::Configuration{});
    view->loadRequest(sandbox.server().httpsBase() + "web/index.html");
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(delegate->events.back(), "fail");
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(delegate->errors[0].kind, TransportError::Kind::SecureConnectionFailed) << delegate->errors[0].text;
}

}  // namespace
