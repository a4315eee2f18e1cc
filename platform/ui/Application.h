#pragma once

#include "platform/core/Json.h"
#include "platform/core/Observable.h"
#include "platform/core/Subscription.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/StatusBarStyle.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {

class ApplicationDelegate;
class StatusBar;
class ViewController;
class Window;

// The key of the launch options that holds the payload of a remote notification that launched the
// application.
inline constexpr const char* kApplicationLaunchOptionsRemoteNotificationKey =
    "ApplicationLaunchOptionsRemoteNotificationKey";

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };

// The application: its one window over the main screen (with the status bar drawn across its top),
// the screen at the root of that window, the application-wide settings (icon badge, status bar)
// and the life of the process as the delegate hears it.
//
// - launch() hands the launch options to the delegate, then the application is active.
// - The host tells it when the window is minimised and restored (hostLifecycleChanged): going to
//   the background the delegate hears applicationDidEnterBackground, the life-cycle notifications
//   of ApplicationNotifications.h are posted and running animations are dropped
//   (AnimationEngine::pause); coming back, animations resume and the delegate hears
//   applicationWillEnterForeground.
// - While it is launched the remote-notification stand-in (if one exists at launch) reports to the
//   delegate: registration, the device token and every payload.
// - openURL opens http and https addresses with the system's handler.
//
// One application exists at a time, made by the program (or a test) inside the runtime, which it
// must not outlive; while it lives it is the shared one. Views added to the window stand above the
// root screen and what it presents. Main thread only.
class Application {
public:
    explicit Application(std::shared_ptr<ApplicationDelegate> delegate);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application that exists; aborts when there is none.
    static Application& sharedApplication();
    static bool exists();

    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
    const std::shared_ptr<Window>& window() const { return window_; }

    // The root screen: its view fills the window. Replacing it takes the old one's view (and every
    // screen it presents) out of the window at once; the old one hears that it disappears and the
    // new one that it appears.
    const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // Runs the delegate's launch with the options (null: none) once; returns its answer (false when
    // already launched).
    bool launch(Json launchOptions = nullptr);
    bool isLaunched() const { return launched_; }
    ApplicationState applicationState() const { return state_; }

    // The host's minimise (false) and restore (true).
    void hostLifecycleChanged(bool foreground);
    void enterBackground();
    void enterForeground();

    // The number on the application's icon, which the host may show.
    long applicationIconBadgeNumber() const { return badge_.get(); }
    void setApplicationIconBadgeNumber(long number) { badge_.set(number); }
    // Called with the number after every set.
    [[nodiscard]] Subscription observeApplicationIconBadgeNumber(std::function<void(long number)> observer);

    StatusBarStyle statusBarStyle() const;
    void setStatusBarStyle(StatusBarStyle style);
    bool isStatusBarHidden() const;
    void setStatusBarHidden(bool hidden);
    const std::shared_ptr<StatusBar>& statusBar() const { return statusBar_; }
    // The orientation the status bar shows: in LandscapeRight it runs down the right edge of the
    // portrait window, turned a quarter. Screens that turn rotate their own views; the host hears
    // of every change so that it can show the window turned.
    InterfaceOrientation statusBarOrientation() const { return orientation_.get(); }
    void setStatusBarOrientation(InterfaceOrientation orientation);
    [[nodiscard]] Subscription observeStatusBarOrientation(std::function<void(InterfaceOrientation)> observer);

    // Opens an http or https address with the system's handler; false when it is refused or the
    // handler could not be started.
    bool openURL(const std::string& url) const;
    // Replaces how addresses are opened (tests).
    void setURLOpener(URLOpener opener) { opener_ = std::move(opener); }

private:
    class RemoteNotificationsBridge;

    void post(const char* name);

    std::shared_ptr<ApplicationDelegate> delegate_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<StatusBar> statusBar_;
    std::shared_ptr<ViewController> root_;
    std::shared_ptr<RemoteNotificationsBridge> bridge_;
    URLOpener opener_;
    Observable<long> badge_{0};
    Observable<InterfaceOrientation> orientation_{InterfaceOrientation::Portrait};
    bool launched_ = false;
    bool shared_ = false;
    ApplicationState state_ = ApplicationState::Inactive;
};

}  // namespace kit
