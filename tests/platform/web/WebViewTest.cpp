/*
 * Drives the web view against a scripted engine. A load is put to the delegate first, and what
 * follows is read back from the delegate's event list and from the engine's own records of what it
 * loaded. The engine finishes a load through the test runtime's loop, so a load stays in progress
 * until a test runs that loop. The input tests put the same view into a window and send pointer
 * events through it, so the conversion from window points to view points is checked as well.
 */
#include "platform/web/FakeWebEngine.h"
#include "platform/web/WebView.h"
#include "tests/platform/web/RecordingWebDelegate.h"

#include "platform/ui/PointerInput.h"
#include "platform/ui/Window.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kit::FakeWebEngine;
using kit::Point;
using kit::Rect;
using kit::TransportError;
using kit::WebNavigationType;
using kit::WebView;
using Kind = TransportError::Kind;

using RecordingDelegate = zova::test::RecordingWebDelegate;

// The delegate is made by its member initializer, which runs before the constructor body; that is
// why the body can already hand it to the view.
class WebViewTest : public zova::test::RuntimeTest {
protected:
    WebViewTest() {
        engine = std::make_shared<FakeWebEngine>(env_.loop());
        // The view's top is at 64, so a window point and the matching view point differ by 64
        // vertically. The input tests count on this offset.
        webView = std::make_shared<WebView>(Rect{0, 64, 375, 603}, engine);
        webView->setDelegate(delegate);
    }

    std::shared_ptr<FakeWebEngine> engine;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<WebView> webView;
};

TEST_F(WebViewTest, ALoadIsDecidedThenStartsAndFinishesLater) {
    webView->loadRequest("https://pages.example/contract?token=a%20b");
    // Read before the loop has run: the decision and the start are reported inside loadRequest
    // itself, and only the finish waits for the loop.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"decide https://pages.example/contract?token=a%20b", "start"}));
    EXPECT_TRUE(webView->isLoading());
    env_.runUntilIdle();
    EXPECT_EQ(delegate->events.back(), "finish");
    EXPECT_FALSE(webView->isLoading());
    EXPECT_EQ(webView->url(), "https://pages.example/contract?token=a%20b");
    EXPECT_EQ(delegate->decisions.at(0).type, WebNavigationType::Other);
}

TEST_F(WebViewTest, AFailedLoadReportsItsTransportError) {
    const TransportError refused{Kind::CannotConnect, 0, "connection refused"};
    engine->script("http://127.0.0.1:1/", FakeWebEngine::Outcome::fail(refused));
    webView->loadRequest("http://127.0.0.1:1/");
    env_.runUntilIdle();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"decide http://127.0.0.1:1/", "start", "fail"}));
    // Compares the whole error, not only its kind, so the scripted text has to arrive unchanged as
    // well.
    EXPECT_EQ(delegate->errors, std::vector<TransportError>{refused});
    EXPECT_FALSE(webView->isLoading());
}

TEST_F(WebViewTest, StoppingEndsTheLoadAsCancelled) {
    // A hanging outcome keeps the load open even after the loop has gone idle, which leaves
    // stopLoading something to end.
    engine->script("https://slow.example/", FakeWebEngine::Outcome::hang());
    webView->loadRequest("https://slow.example/");
    env_.runUntilIdle();
    webView->stopLoading();
    // The loop is not run between the stop and this check, so the cancellation has to be reported
    // from within stopLoading.
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(delegate->errors[0].kind, Kind::Cancelled);
    webView->stopLoading();  // nothing loading: nothing more to report
    EXPECT_EQ(delegate->errors.size(), 1u);
}

TEST_F(WebViewTest, ARefusedLoadLoadsNothingAndTheScreenMayLoadAnotherLater) {
    delegate->allow = false;
    webView->loadRequest("https://pages.example/a");
    env_.runUntilIdle();
    EXPECT_TRUE(engine->loaded().empty());
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"decide https://pages.example/a"}));
    // A refused first load leaves the view with no address, not with the refused one.
    EXPECT_FALSE(webView->url());

    delegate->allow = true;
    webView->loadRequest("https://pages.example/b");
    env_.runUntilIdle();
    // Only the second address is listed: the refused one was not kept back to load once the answer
    // changed.
    EXPECT_EQ(engine->loaded(), (std::vector<std::string>{"https://pages.example/b"}));
    EXPECT_EQ(delegate->events.back(), "finish");
}

TEST_F(WebViewTest, APageNavigationIsDecidedWithItsFullAddressAndType) {
    webView->loadRequest("https://pages.example/list");
    env_.runUntilIdle();
    engine->navigate("https://pages.example/item?id=7&x=%E4%B8%AD", WebNavigationType::LinkClicked);
    env_.runUntilIdle();
    // The first decision belongs to loadRequest, the second to the page's own navigation. The
    // query with its percent escapes must come through character for character.
    ASSERT_EQ(delegate->decisions.size(), 2u);
    EXPECT_EQ(delegate->decisions[1].url, "https://pages.example/item?id=7&x=%E4%B8%AD");
    EXPECT_EQ(delegate->decisions[1].type, WebNavigationType::LinkClicked);
    EXPECT_EQ(webView->url(), "https://pages.example/item?id=7&x=%E4%B8%AD");
    EXPECT_EQ(delegate->events.back(), "finish");
}

// Addresses of other schemes reach the decision and never load, whatever the answer, whether the
// page asks for them or the screen does.
TEST_F(WebViewTest, OtherSchemesAreDecidedButNeverLoaded) {
    // The upper-case entry and the one without a scheme show that neither letter case nor a
    // missing scheme gets an address loaded.
    const char* const addresses[] = {"native://back", "NATIVE://back?x=1", "file:///etc/passwd",
                                     "data:text/html,<p>x</p>", "ftp://files.example/a", "no scheme at all"};
    webView->loadRequest("https://pages.example/");
    env_.runUntilIdle();
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        // Both lists are emptied for each address, so the counts of two below are one decision for
        // the page's request and one for the screen's.
        delegate->decisions.clear();
        delegate->events.clear();
        EXPECT_FALSE(engine->navigate(address, WebNavigationType::LinkClicked));  // the screen allowed it
        webView->loadRequest(address);
        env_.runUntilIdle();
        ASSERT_EQ(delegate->decisions.size(), 2u);
        EXPECT_EQ(delegate->decisions[0].url, address);
        EXPECT_EQ(delegate->decisions[0].type, WebNavigationType::LinkClicked);
        EXPECT_EQ(delegate->decisions[1].type, WebNavigationType::Other);
        EXPECT_EQ(delegate->events.size(), 2u);  // the two decisions, no start
        // The single entry is the page loaded before the loop began, and the view goes on naming
        // that page as its address.
        EXPECT_EQ(engine->loaded(), std::vector<std::string>{"https://pages.example/"});
        EXPECT_EQ(webView->url(), "https://pages.example/");
    }
}

TEST(WebViewSchemes, OnlyHttpAndHttpsAreLoadable) {
    EXPECT_TRUE(WebView::isLoadableURL("http://a.example/"));
    EXPECT_TRUE(WebView::isLoadableURL("HTTPS://a.example/"));
    // Begins with the letters of "http", so a check of the prefix alone would accept it.
    EXPECT_FALSE(WebView::isLoadableURL("httpx://a.example/"));
    EXPECT_FALSE(WebView::isLoadableURL("native://back"));
    EXPECT_FALSE(WebView::isLoadableURL("javascript:alert(1)"));
    // An address that leaves out its scheme is not completed with one.
    EXPECT_FALSE(WebView::isLoadableURL("//a.example/"));
    EXPECT_FALSE(WebView::isLoadableURL(""));
}

TEST_F(WebViewTest, ReloadAsksAgainAsAReload) {
    webView->loadRequest("https://pages.example/");
    env_.runUntilIdle();
    webView->reload();
    env_.runUntilIdle();
    EXPECT_EQ(delegate->decisions.back().type, WebNavigationType::Reload);
    // Two entries for one address: the reload goes through the engine again after being decided.
    EXPECT_EQ(engine->loaded().size(), 2u);
}

TEST_F(WebViewTest, AClosedViewHearsNothingFromALoadStillRunning) {
    webView->loadRequest("https://pages.example/");
    // Gives up the fixture's reference while the load is still under way. The engine lives on, as
    // the fixture holds it too, and so can still try to report to the closed view.
    webView.reset();
    env_.runUntilIdle();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"decide https://pages.example/", "start"}));
    engine->drawFrame(kit::Image::withColor(kit::Color::red(), {10, 10}));  // no view to draw in: no crash
}

TEST_F(WebViewTest, TheEngineTakesTheViewsSizeAndItsPicturesAreDrawn) {
    // Only the size of the frame counts here: {0, 64, 375, 603} gives 375 by 603, without the
    // origin.
    EXPECT_EQ(engine->viewport(), (kit::Size{375, 603}));
    EXPECT_EQ(engine->scale(), 2);
    webView->setFrame({0, 0, 320, 480});
    webView->layoutIfNeeded();
    EXPECT_EQ(engine->viewport(), (kit::Size{320, 480}));

    const auto picture = kit::Image::withColor(kit::Color::red(), {320, 480}, 2);
    engine->drawFrame(picture);
    EXPECT_EQ(webView->pageImage(), picture);
}

// Taps, drags and typed text reach the page, in the view's own points.
class WebViewInput : public WebViewTest {
protected:
    // The base constructor has already made the view, so it can be added here. The finger acts on
    // the window, so its points are window points and not view points.
    WebViewInput() {
        window = std::make_shared<kit::Window>();
        window->addSubview(webView);
        finger = std::make_unique<kit::PointerInput>(*window, env_.clock());
    }

    std::shared_ptr<kit::Window> window;
    std::unique_ptr<kit::PointerInput> finger;
};

TEST_F(WebViewInput, AShortTouchTapsAndALongerOneDrags) {
    finger->press({100, 164});
    finger->move({104, 167});  // within the slop: still a tap
    finger->release({104, 167});
    // The tap is reported where the finger went down: (100, 164) less the view's top of 64 gives
    // (100, 100). The point of release would have given (104, 103).
    EXPECT_EQ(engine->taps(), std::vector<Point>{Point(100, 100)});
    EXPECT_TRUE(engine->drags().empty());

    finger->press({100, 400});
    finger->move({100, 380});
    finger->move({100, 300});
    finger->release({100, 300});
    EXPECT_EQ(engine->taps().size(), 1u);
    ASSERT_EQ(engine->drags().size(), 2u);
    // The drag's point is also where the touch began: 400 - 64 = 336. The place the finger had
    // moved to would be 316.
    EXPECT_EQ(engine->drags()[0].point, Point(100, 336));
    // Deltas run from one move to the next, not from the press: 380 - 400 = -20, then 300 - 380 =
    // -80.
    EXPECT_EQ(engine->drags()[0].delta, Point(0, -20));
    EXPECT_EQ(engine->drags()[1].delta, Point(0, -80));
}

TEST_F(WebViewInput, TypedTextGoesToThePageOnceItWasTapped) {
    // The tap is what makes the view first responder; the text and keys are then given to the view
    // directly.
    finger->press({50, 100});
    finger->release({50, 100});
    EXPECT_TRUE(webView->isFirstResponder());
    webView->insertText("张三 1");
    webView->deleteBackward();
    webView->keyPressed(kit::Key::Return);
    // Backspace is handed on as a key and does not shorten the engine's record of typed text, so
    // all the characters are still there.
    EXPECT_EQ(engine->typed(), "张三 1");
    EXPECT_EQ(engine->keys(), (std::vector<kit::Key>{kit::Key::Backspace, kit::Key::Return}));
}

}  // namespace
