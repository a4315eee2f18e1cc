/*
 * Drives one Application through launch, backgrounding, root screen changes, push payloads, badge,
 * status bar and URL opening, and checks what the outside hears. The fixture joins the parts: the
 * host's lifecycle changes go to the application, and both the delegate and the notification
 * observers write into one shared log, so a single list shows the order between them. Tests act,
 * then call take(), which returns the log and empties it for the next step. Time passes through
 * env_, so animations and the status bar clock move when a test runs the loop.
 */
#include "platform/ui/Application.h"

#include "platform/core/DateFormatter.h"
#include "platform/core/Log.h"
#include "platform/host/Host.h"
#include "platform/layers/AnimationEngine.h"
#include "platform/layers/Layer.h"
#include "platform/services/ApplicationNotifications.h"
#include "platform/services/RemoteNotifications.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/ViewControllerTestSupport.h"
#include "tests/support/Snapshots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit::test {
namespace {

using Events = EventLog;

// An application delegate that writes what it hears into a log.
class RecordingDelegate : public ApplicationDelegate {
public:
    explicit RecordingDelegate(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}

    bool applicationDidFinishLaunchingWithOptions(Application&, const Json& options) override {
        // Calling launch() with no argument logs "launch null", the text that dump() gives for a
        // null Json.
        log_->push_back("launch " + options.dump());
        return answer;
    }
    void applicationDidEnterBackground(Application&) override { log_->push_back("background"); }
    void applicationWillEnterForeground(Application&) override { log_->push_back("foreground"); }
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::string& token) override {
        log_->push_back("token " + RemoteNotifications::hexString(token));
    }
    void applicationDidReceiveRemoteNotification(Application&, const Json& payload) override {
        log_->push_back("payload " + payload.dump());
    }

    bool answer = true;

private:
    std::shared_ptr<EventLog> log_;
};

// A host whose window the test minimises and restores.
class LifecycleHost : public Host {
public:
    LifecycleHost(std::shared_ptr<Window> window, RunLoop& loop, const Clock& clock)
        : Host(std::move(window), loop, clock, {}) {}
    void minimise() { lifecycleChanged(false); }
    void restore() { lifecycleChanged(true); }
};

// Members are built in the order they are declared: the log before the delegate that writes to it,
// the application before the host that needs its window. Keep that order when adding a member,
// since an initializer may use only what stands above it.
class ApplicationLife : public zova::test::RuntimeTest {
protected:
    ApplicationLife() {
        // Names go into the same log as the delegate's calls, which is what lets a test assert
        // that "background" comes between two notifications.
        for (const char* name : {kApplicationDidEnterBackgroundNotification, kApplicationWillEnterForegroundNotification,
                                 kApplicationDidBecomeActiveNotification, kApplicationWillResignActiveNotification}) {
            subscriptions.push_back(env_.runtime().notificationCenter().addObserver(
                name, [this](const Notification& n) { events->push_back(n.name); }));
        }
        // Without this handler minimise() and restore() would not reach the application, as
        // nothing else in the fixture passes the change on.
        host.setLifecycleHandler([this](bool foreground) { app.hostLifecycleChanged(foreground); });
    }

    EventLog take() {
        // The contents are moved out but the EventLog object stays, because the delegate and the
        // observers keep writing through their pointers to it. A moved-from container has no
        // promised contents, so clear() makes it surely empty.
        EventLog heard = std::move(*events);
        events->clear();
        return heard;
    }

    std::shared_ptr<EventLog> events = std::make_shared<EventLog>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>(events);
    Application app{delegate};
    LifecycleHost host{app.window(), env_.loop(), env_.clock()};
    std::vector<Subscription> subscriptions;
};

TEST_F(ApplicationLife, IsTheSharedApplicationWhileItLives) {
    EXPECT_EQ(&Application::sharedApplication(), &app);
    EXPECT_EQ(app.delegate(), delegate);
    EXPECT_EQ(app.window()->frame(), Rect(0, 0, 375, 667));
    std::vector<std::string> lines;
    const auto previous = Log::setSink([&lines](std::string_view line) { lines.emplace_back(line); });
    {
        // The block ends the second application while the sink still captures, so the one expected
        // log line covers its whole life. The check after the block shows that its end did not
        // take the shared instance away from the first.
        Application second(nullptr);
        EXPECT_EQ(&Application::sharedApplication(), &app);
    }
    Log::setSink(previous);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(&Application::sharedApplication(), &app);
}

TEST_F(ApplicationLife, TheLaunchHandsOverTheOptionsOnce) {
    EXPECT_EQ(app.applicationState(), ApplicationState::Inactive);
    // The delegate's false comes back from launch() but does not stop it: the state still becomes
    // Active.
    delegate->answer = false;
    EXPECT_FALSE(app.launch());
    EXPECT_EQ(take(), (Events{"launch null", kApplicationDidBecomeActiveNotification}));
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
    // A second launch, even with other options, calls neither the delegate nor the observers; it
    // still returns false.
    EXPECT_FALSE(app.launch(Json::object()));
    EXPECT_TRUE(take().empty());
}

TEST_F(ApplicationLife, LaunchOptionsArriveAsGiven) {
    const Json options = {{kApplicationLaunchOptionsRemoteNotificationKey, {{"aps", {{"alert", "新版本"}}}}}};
    app.launch(options);
    EXPECT_EQ(take().front(), "launch " + options.dump());
}

TEST_F(ApplicationLife, MinimiseAndRestoreReachTheDelegateTheObserversAndTheAnimations) {
    app.launch();
    take();
    host.minimise();
    // Going out, the delegate hears between the two notifications; coming back, it hears before
    // both.
    EXPECT_EQ(take(), (Events{kApplicationWillResignActiveNotification, "background",
                              kApplicationDidEnterBackgroundNotification}));
    EXPECT_EQ(app.applicationState(), ApplicationState::Background);
    EXPECT_TRUE(AnimationEngine::shared().isPaused());
    host.minimise();
    EXPECT_TRUE(take().empty());

    host.restore();
    EXPECT_EQ(take(), (Events{"foreground", kApplicationWillEnterForegroundNotification,
                              kApplicationDidBecomeActiveNotification}));
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
    EXPECT_FALSE(AnimationEngine::shared().isPaused());
    host.restore();
    EXPECT_TRUE(take().empty());
}

TEST_F(ApplicationLife, RunningAnimationsAreDroppedInTheBackground) {
    auto view = std::make_shared<View>(Rect{0, 0, 10, 10});
    app.window()->addSubview(view);
    std::vector<bool> finished;
    // The animation would need 5 seconds and gets 1 before the host is minimised. Its completion
    // then runs once with false, and not again after the restore, and the layer shows the end
    // value 0 instead of resuming partway.
    View::animateWithDuration(5, [&] { view->setAlpha(0); }, [&finished](bool done) { finished.push_back(done); });
    env_.runFor(1);
    host.minimise();
    env_.runFor(1);
    host.restore();
    env_.runFor(1);
    EXPECT_EQ(finished, std::vector<bool>{false});
    EXPECT_EQ(view->layer().presentedOpacity(), 0);
}

TEST_F(ApplicationLife, ReplacingTheRootSwapsTheWindowsRootView) {
    auto first = std::make_shared<RecordingScreen>("A", events);
    auto second = std::make_shared<RecordingScreen>("B", events);
    app.setRootViewController(first);
    EXPECT_EQ(take(), (Events{"A.viewDidLoad", "A.willAppear", "A.didAppear"}));
    EXPECT_EQ(app.window()->rootView(), first->view());

    // An overlay stands above the root and stays when the root changes.
    auto overlay = std::make_shared<View>(Rect{0, 0, 375, 667});
    app.window()->addSubview(overlay);
    app.setRootViewController(second);
    // The calls interleave: the old screen starts to leave before the new one loads, and is told
    // it has gone before the new one is told it has arrived.
    EXPECT_EQ(take(), (Events{"A.willDisappear", "B.viewDidLoad", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(app.rootViewController(), second);
    EXPECT_FALSE(first->view()->superview());
    EXPECT_EQ(second->view()->superview(), app.window());
    EXPECT_EQ(second->view()->frame(), app.window()->bounds());
    // Subviews run from back to front, so the new root must take the first place; appended at the
    // end it would cover the overlay.
    EXPECT_EQ(app.window()->subviews().front(), second->view());
    EXPECT_EQ(app.window()->subviews().back(), overlay);
}

TEST_F(ApplicationLife, TheRemoteNotificationStandInReportsToTheDelegate) {
    RemoteNotifications notifications{RemoteNotifications::Configuration{}};
    app.launch();
    take();
    notifications.registerForRemoteNotifications();
    notifications.deliverRemoteNotification({{"id", "7"}});
    env_.runUntilIdle();
    EXPECT_EQ(take(), (Events{"token " + RemoteNotifications::hexString(notifications.deviceToken()),
                              "payload {\"id\":\"7\"}"}));
}

TEST_F(ApplicationLife, ThePayloadsHandlerCallsTheCompletionOnce) {
    // Overrides nothing, so the call below runs the default of ApplicationDelegate, which must
    // answer NoData exactly once.
    class Fetching : public ApplicationDelegate {};
    Fetching fetching;
    std::vector<BackgroundFetchResult> results;
    fetching.applicationDidReceiveRemoteNotificationFetchCompletionHandler(
        app, Json::object(), [&results](BackgroundFetchResult r) { results.push_back(r); });
    EXPECT_EQ(results, std::vector<BackgroundFetchResult>{BackgroundFetchResult::NoData});
}

TEST_F(ApplicationLife, TheBadgeIsKeptAndObserved) {
    std::vector<long> seen;
    const Subscription watching = app.observeApplicationIconBadgeNumber([&seen](long n) { seen.push_back(n); });
    app.setApplicationIconBadgeNumber(3);
    app.setApplicationIconBadgeNumber(0);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(seen, (std::vector<long>{3, 0}));
}

TEST_F(ApplicationLife, TheStatusBarIsDrawnInItsStyle) {
    zova::test::pinFonts();
    app.window()->setBackgroundColor(Color::red());
    const auto& bar = *app.statusBar();
    EXPECT_EQ(bar.frame(), Rect(0, 0, 375, 20));
    // A pixel inside the battery's charge, at the right end of the bar.
    const auto battery = [this] { return host.snapshot()->pixel(2 * 355, 2 * 10); };
    EXPECT_EQ(battery(), Color::black());
    app.setStatusBarStyle(StatusBarStyle::LightContent);
    EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::LightContent);
    EXPECT_EQ(battery(), Color::white());
    app.setStatusBarHidden(true);
    EXPECT_TRUE(app.isStatusBarHidden());
    EXPECT_EQ(battery(), Color::red());
}

TEST_F(ApplicationLife, TheClockOfTheStatusBarMovesOnEveryMinute) {
    const DateFormatter format("HH:mm");
    const double start = env_.clock().secondsSince1970();
    const auto at = [&](double offset) { return format.format(Date::fromTimeInterval(start + offset)); };
    EXPECT_EQ(app.statusBar()->timeText(), at(0));
    // The test needs a clock that starts within the first second of a minute: the text must hold
    // for 59 seconds and change at 60.
    env_.runFor(59);
    EXPECT_EQ(app.statusBar()->timeText(), at(0));
    env_.runFor(1);
    EXPECT_EQ(app.statusBar()->timeText(), at(60));
    // Makes sure the check above could fail: with equal texts a clock that stood still would pass.
    EXPECT_NE(at(60), at(0));
    env_.runFor(60 * 60);
    EXPECT_EQ(app.statusBar()->timeText(), at(61 * 60));
}

TEST_F(ApplicationLife, OnlyWebAddressesAreOpenedEachAsOneArgument) {
    std::vector<std::vector<std::string>> launched;
    app.setURLOpener(URLOpener([&launched](const std::vector<std::string>& args) {
        launched.push_back(args);
        return true;
    }));
    EXPECT_TRUE(app.openURL("https://example.com/app.apk?a=1&b=2"));
    const auto previous = Log::setSink([](std::string_view) {});
    EXPECT_FALSE(app.openURL("file:///etc/passwd"));
    // The scheme is allowed here, so it is the rest of the text that gets it refused. Neither
    // refused address reaches the opener, so one launch is recorded.
    EXPECT_FALSE(app.openURL("https://example.com/a b; rm -rf ~"));
    Log::setSink(previous);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.com/app.apk?a=1&b=2"}));
}

TEST_F(ApplicationLife, TheStatusBarTurnsWithTheOrientationAndTheHostHears) {
    std::vector<InterfaceOrientation> heard;
    const auto turning = app.observeStatusBarOrientation([&heard](InterfaceOrientation o) { heard.push_back(o); });
    const auto& bar = *app.statusBar();
    app.setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(app.statusBarOrientation(), InterfaceOrientation::LandscapeRight);
    // Down the right edge of the portrait window, its own width the window's height.
    EXPECT_EQ(bar.bounds().size, (Size{667, StatusBar::kHeight}));
    // The bar's own top left corner lands on the window's top right corner, (375, 0), from where
    // its length of 667 runs down the edge.
    const Point top = bar.convertPointToView({0, 0}, app.window().get());
    EXPECT_NEAR(top.x, 375, 1e-9);
    EXPECT_NEAR(top.y, 0, 1e-9);
    app.setStatusBarOrientation(InterfaceOrientation::LandscapeRight);  // no change: nothing heard
    app.setStatusBarOrientation(InterfaceOrientation::Portrait);
    EXPECT_EQ(bar.frame(), Rect(0, 0, 375, StatusBar::kHeight));
    EXPECT_EQ(heard, (std::vector<InterfaceOrientation>{InterfaceOrientation::LandscapeRight,
                                                        InterfaceOrientation::Portrait}));
}


}  // namespace
}  // namespace kit::test
