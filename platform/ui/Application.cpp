/*
 * Binds a window, its status bar and a root screen to a delegate, and turns what the host and the
 * remote-notification service report into delegate calls, posted notifications and pauses of the
 * animation engine. Moves between active, inactive and background all go through state_, which is
 * set before the delegate call or notification that announces it, so listeners read the new value.
 * launch() and enterForeground() share launched_: the application becomes active only once it is
 * launched and not in the background, whichever of the two comes last.
 */
#include "platform/ui/Application.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/layers/AnimationEngine.h"
#include "platform/services/ApplicationNotifications.h"
#include "platform/services/RemoteNotifications.h"
#include "platform/services/RemoteNotificationsDelegate.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cstdlib>
#include <numbers>

namespace kit {

namespace {

// Set by an application made while none was shared and cleared only by that same one's destructor,
// so a second instance neither takes the place over nor empties it when it goes.
Application* sharedInstance = nullptr;

}  // namespace

// Hands what the remote-notification stand-in reports to the application's delegate.
class Application::RemoteNotificationsBridge final : public RemoteNotificationsDelegate {
public:
    // The reference is not owning: the application owns the bridge and releases it first in its
    // destructor.
    explicit RemoteNotificationsBridge(Application& application) : application_(application) {}

    void didRegisterUserNotificationSettings(const UserNotificationSettings& settings) override {
        // The local copy holds the delegate for the length of the call.
        if (const auto delegate = application_.delegate_) {
            delegate->applicationDidRegisterUserNotificationSettings(application_, settings);
        }
    }
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken) override {
        if (const auto delegate = application_.delegate_) {
            delegate->applicationDidRegisterForRemoteNotificationsWithDeviceToken(application_, deviceToken);
        }
    }
    void didReceiveRemoteNotification(const Json& payload) override {
        if (const auto delegate = application_.delegate_) {
            // The platform's handler only marks the end of the work; nothing waits for it here.
            delegate->applicationDidReceiveRemoteNotificationFetchCompletionHandler(application_, payload,
                                                                                    [](BackgroundFetchResult) {});
        }
    }

private:
    Application& application_;
};

// The bridge only stores the reference to the unfinished object; launch() is what hands it to the
// notification service.
Application::Application(std::shared_ptr<ApplicationDelegate> delegate)
    : delegate_(std::move(delegate)),
      window_(std::make_shared<Window>()),
      statusBar_(std::make_shared<StatusBar>()),
      bridge_(std::make_shared<RemoteNotificationsBridge>(*this)) {
    window_->addSubview(statusBar_);
    if (sharedInstance) {
        Log::line("Application: another application exists; this one is not the shared one");
    } else {
        sharedInstance = this;
        shared_ = true;
    }
}

Application::~Application() {
    // The stand-in holds the bridge weakly: it says nothing more once the bridge has gone.
    bridge_.reset();
    // Presented screens go while window_ and the other members still exist; those are destroyed
    // only after this body.
    if (root_) {
        root_->dropPresentedChain();
    }
    // The engine is shared by the whole process. Left paused, it would stay so for an application
    // made after this one.
    if (state_ == ApplicationState::Background) {
        AnimationEngine::shared().resume();
    }
    if (shared_) {
        sharedInstance = nullptr;
    }
}

Application& Application::sharedApplication() {
    // A reference cannot stand for "none", so callers that may run without an application ask
    // exists() first.
    if (!sharedInstance) {
        Log::line("Application: there is no application");
        std::abort();
    }
    return *sharedInstance;
}

bool Application::exists() {
    return sharedInstance != nullptr;
}

// Replacing A by B runs in this order: A begins to disappear, the window swaps the views, B begins
// to appear, A ends, B ends. A null controller empties the window, and only the old screen hears
// anything.
void Application::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == root_) {
        return;
    }
    // The move leaves root_ null, so code called while the old screen begins to disappear finds no
    // root. The local keeps that screen alive until it has heard the end of its transition.
    const std::shared_ptr<ViewController> old = std::move(root_);
    if (old) {
        old->dropPresentedChain();
        old->beginAppearanceTransition(false, false);
    }
    root_ = std::move(controller);
    window_->setRootView(root_ ? root_->view() : nullptr);
    if (root_) {
        root_->beginAppearanceTransition(true, false);
    }
    if (old) {
        old->endAppearanceTransition();
    }
    if (root_) {
        root_->endAppearanceTransition();
    }
}

bool Application::launch(Json launchOptions) {
    if (launched_) {
        return false;
    }
    // Set before the delegate runs, so a launch() from inside it returns false instead of starting
    // a second launch.
    launched_ = true;
    if (RemoteNotifications::exists()) {
        RemoteNotifications::shared().setDelegate(bridge_);
    }
    const bool answer =
        delegate_ ? delegate_->applicationDidFinishLaunchingWithOptions(*this, launchOptions) : true;
    // The delegate may have been sent to the background during its launch call. The state then
    // stays Background, and enterForeground() makes the application active later.
    if (state_ != ApplicationState::Background) {
        state_ = ApplicationState::Active;
        post(kApplicationDidBecomeActiveNotification);
    }
    return answer;
}

// Without a runtime the notification is skipped, while state changes and delegate calls go on as
// usual.
void Application::post(const char* name) {
    if (Runtime::exists()) {
        Runtime::current().notificationCenter().post(name);
    }
}

void Application::hostLifecycleChanged(bool foreground) {
    if (foreground) {
        enterForeground();
    } else {
        enterBackground();
    }
}

void Application::enterBackground() {
    if (state_ == ApplicationState::Background) {
        return;
    }
    // An application not yet launched is Inactive already, so it goes to the background without
    // the resign notification.
    if (state_ == ApplicationState::Active) {
        state_ = ApplicationState::Inactive;
        post(kApplicationWillResignActiveNotification);
    }
    state_ = ApplicationState::Background;
    if (delegate_) {
        delegate_->applicationDidEnterBackground(*this);
    }
    post(kApplicationDidEnterBackgroundNotification);
    // Pausing comes last, so animations that the delegate or an observer starts on the way out are
    // dropped too.
    AnimationEngine::shared().pause();
}

void Application::enterForeground() {
    if (state_ != ApplicationState::Background) {
        return;
    }
    // Resumed before the delegate and the observers hear of the return, so that they can start
    // animations.
    AnimationEngine::shared().resume();
    state_ = ApplicationState::Inactive;
    if (delegate_) {
        delegate_->applicationWillEnterForeground(*this);
    }
    post(kApplicationWillEnterForegroundNotification);
    // Before the launch the state rests at Inactive, and launch() does the activation.
    if (launched_) {
        state_ = ApplicationState::Active;
        post(kApplicationDidBecomeActiveNotification);
    }
}

Subscription Application::observeApplicationIconBadgeNumber(std::function<void(long)> observer) {
    return badge_.observe([observer = std::move(observer)](const long&, const long& number) { observer(number); });
}

void Application::setStatusBarOrientation(InterfaceOrientation orientation) {
    if (orientation == orientation_.get()) return;
    const Size screen = window_->bounds().size;
    if (orientation == InterfaceOrientation::LandscapeRight) {
        // The bar is sized unturned and then placed by its centre. In a 320 by 568 window with a
        // bar height of 20, the bounds are 568 by 20 and the centre is (310, 284); turned, it
        // covers x from 300 to 320 over the full height.
        statusBar_->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
        statusBar_->setBounds({0, 0, screen.height, StatusBar::kHeight});
        statusBar_->setCenter({screen.width - StatusBar::kHeight / 2, screen.height / 2});
    } else {
        // The quarter turn is undone first, so that the frame set next describes an upright bar.
        statusBar_->setTransform(AffineTransform());
        statusBar_->setFrame({0, 0, screen.width, StatusBar::kHeight});
    }
    // Set last, so observers find the bar already laid out.
    orientation_.set(orientation);
}

Subscription Application::observeStatusBarOrientation(std::function<void(InterfaceOrientation)> observer) {
    return orientation_.observe(
        [observer = std::move(observer)](const InterfaceOrientation&, const InterfaceOrientation& now) { observer(now); });
}

StatusBarStyle Application::statusBarStyle() const {
    return statusBar_->style();
}

void Application::setStatusBarStyle(StatusBarStyle style) {
    statusBar_->setStyle(style);
}

bool Application::isStatusBarHidden() const {
    return statusBar_->isHidden();
}

void Application::setStatusBarHidden(bool hidden) {
    statusBar_->setHidden(hidden);
}

bool Application::openURL(const std::string& url) const {
    return opener_.openURL(url);
}

}  // namespace kit
