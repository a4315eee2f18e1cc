// The application delegate's launch, its root switch with the snapshot transition, and the
// hand-over of the push token and payloads to the push client.
#include "app/AppDelegate.h"

#include "app/login/ZVLoginViewController.h"
#include "app/shell/ZVLeftMenuViewController.h"
#include "app/shell/ZVTabBarController.h"
#include "foundation/state/ZVParamModel.h"
#include "foundation/ui/UIView+ZV.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/FontLibrary.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/services/CrashGuard.h"
#include "platform/services/CrashReporter.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SideMenuViewController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Window.h"
#include "push/ZOVAPush.h"

#include <vector>

namespace {

// After the sign-in screen's first frame (the cold start is measured to it), before a password is
// typed.
constexpr double kPrepareShellFacesDelay = 0.5;

// The fonts the shell's first frame sets text in that the sign-in screen does not use: the first
// tab's chart figures, the bars' titles and the first tab's filters, captions and labels. Each new
// face and size costs its first frame the font's matching, loading and glyphs (some 2 ms in all).
std::vector<kit::Font> shellFirstFrameFonts() {
    const auto named = [](const char* family, double size) {
        return kit::Font::named(family, size).value_or(kit::Font::systemFont(size));
    };
    return {named("DINCond-Light", 48),   kit::Font::boldSystemFont(17), kit::Font::systemFont(17),
            named("FZLanTingHei-L-GBK", 16), named("FZLanTingHei-L-GBK", 14), kit::Font::systemFont(14),
            kit::Font::systemFont(12),    kit::Font::systemFont(10)};
}

// The launch options as the push client takes them: nothing for a launch without any.
std::optional<kit::Json> launchOptionsOrNothing(const kit::Json& launchOptions) {
    if (launchOptions.is_null()) return std::nullopt;
    return launchOptions;
}

}  // namespace

bool AppDelegate::applicationDidFinishLaunchingWithOptions(kit::Application& application,
                                                           const kit::Json& launchOptions) {
    const auto window = application.window();
    window->setBackgroundColor(kit::Color::white());
    window->makeKeyAndVisible();

    kit::CrashGuard::makeEffective();
    crashGuardObservation_ = kit::Runtime::current().notificationCenter().addObserver(
        kit::CrashGuard::kNotification, [weak = weak_from_this()](const kit::Notification& notification) {
            if (const auto self = weak.lock()) self->dealWithCrashMsg(notification.userInfo);
        });

    kit::TabBar::appearance().barTintColor = kit::Color::black();
    kit::NavigationBar::appearance().barTintColor = kit::Color::black();

    setRootControllersWithLoginVc(true);
    // The shell's fonts are prepared while the sign-in screen waits for the password, one per pass
    // of the run loop so that its frames go on, not in the first frame of the shell.
    kit::Runtime::current().mainQueue().after(kit::seconds(kPrepareShellFacesDelay), [] {
        for (const kit::Font& font : shellFirstFrameFonts()) {
            kit::Runtime::current().mainQueue().async(
                [font] { kit::FontLibrary::shared().prepare(font, kit::Screen::mainScreen().scale()); });
        }
    });

    application.setStatusBarStyle(kit::StatusBarStyle::LightContent);
    application.setApplicationIconBadgeNumber(0);

    if (const auto reporterId = kit::Runtime::current().settings().string("crashReporter.appId")) {
        kit::CrashReporter::start(*reporterId);
    }

    addNotifiConfigWithLaunchOptions(launchOptions);
    checkVersion();
    addPushServiceWithLaunchOptions(launchOptions);
    return true;
}

void AppDelegate::dealWithCrashMsg(const kit::Json& userInfo) {
    kit::Log::line("\n在AppDelegate中 方法:dealwithCrashMessage打印\n\n" + userInfo.dump() + "\n");
}

void AppDelegate::addPushServiceWithLaunchOptions(const kit::Json& launchOptions) {
    const auto& settings = kit::Runtime::current().settings();
    ZOVAPush::registerPushWithAppID(settings.string("push.appId").value_or(""),
                                    settings.string("push.appKey").value_or(""), std::nullopt,
                                    launchOptionsOrNothing(launchOptions), weak_from_this(), true);
}

// --- The root --------------------------------------------------------------------------------------

void AppDelegate::setRootControllersWithLoginVc(bool login) {
    auto& application = kit::Application::sharedApplication();
    if (login) {
        application.setRootViewController(std::make_shared<ZVLoginViewController>());
        param()->setIsLogin(false);
        tb_.reset();
        return;
    }

    tb_ = std::make_shared<ZVTabBarController>();
    tb_->setControllerName("ZVLineChartViewController", "效果控", "ICON-DataLine", "");
    if (shouldChange()) {
        tb_->setControllerName("ZVCRMListController", "CRM", "tabbar_crm", "");
    } else {
        tb_->setControllerName("ZVUpLoadViewController", "", "", "");
    }
    if (const auto around = tb_->setControllerName("ZVAroundShopViewController", "比邻", "ICON-Aroundshop", "")) {
        around->view()->setBackgroundColor(kit::Color::clear());
    }

    auto menu = std::make_shared<ZVLeftMenuViewController>();
    auto container = std::make_shared<kit::SideMenuViewController>(tb_, std::move(menu));
    container->setBackgroundImage(kit::ImageCatalog::shared().image("background"));
    container->setMenuPreferredStatusBarStyle(kit::StatusBarStyle::LightContent);
    container->setDelegate(weak_from_this());
    container->setContentViewShadowColor(kit::Color::black());
    container->setContentViewShadowOffset({0, 0});
    container->setContentViewShadowOpacity(0.6);
    container->setContentViewShadowRadius(12);
    container->setContentViewShadowEnabled(true);
    container->setScaleContentView(true);

    kit::ImagePtr image;
    if (const auto& previous = application.rootViewController()) image = ZV::snapshot(*previous->view());
    application.setRootViewController(container);
    addAnimaterWithLoginViewImg(image);
}

void AppDelegate::addAnimaterWithLoginViewImg(const kit::ImagePtr& image) {
    const auto& root = kit::Application::sharedApplication().rootViewController();
    if (!root) return;
    const auto rootView = root->view();
    auto imageView = std::make_shared<kit::ImageView>(rootView->bounds());
    imageView->setImage(image);
    rootView->addSubview(imageView);
    kit::View::animateWithDuration(
        kTransitionDuration,
        [imageView] {
            imageView->setAlpha(0);
            imageView->setTransform(kit::AffineTransform::scale(2, 2));
        },
        [weak = std::weak_ptr<kit::ImageView>(imageView)](bool) {
            if (const auto view = weak.lock()) view->removeFromSuperview();
        });
}

// --- Push ------------------------------------------------------------------------------------------

// The token and the payloads are not written to the console: only that they arrived.
void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(kit::Application&,
                                                                              const std::string& deviceToken) {
    kit::Log::line(kit::format("devecetoken:<%zu bytes>", deviceToken.size()));
    ZOVAPush::registerDeviceToken(deviceToken);
}

void AppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(kit::Application&,
                                                                              const std::string& error) {
    kit::Log::line(error);
}

void AppDelegate::applicationDidReceiveRemoteNotification(kit::Application&, const kit::Json& payload) {
    ZOVAPush::handleRemoteNotification(payload);
}

void AppDelegate::applicationDidReceiveRemoteNotificationFetchCompletionHandler(kit::Application&,
                                                                                const kit::Json& payload,
                                                                                FetchCompletionHandler completion) {
    kit::Log::line("userinfo:<payload>");
    ZOVAPush::handleRemoteNotification(payload);
    if (completion) completion(kit::BackgroundFetchResult::NewData);
}
