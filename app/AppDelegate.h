#pragma once

#include "platform/core/Json.h"
#include "platform/core/Subscription.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/SideMenuViewControllerDelegate.h"
#include "push/ZOVAPushDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZVParamModel;
class ZVTabBarController;

namespace kit {
class Window;
}  // namespace kit

// The application delegate: the owner of the client's shell and of the state that screens all
// over the client ask it for. Main thread only.
//
// - Launch runs in a fixed order: window, crash guard, bar colours, the sign-in screen as the root,
//   status bar and badge, crash reporter, the update notice of a launching notification, the
//   version check, then the push client's registration.
// - The root is either the sign-in screen or the signed-in shell: the tab bar controller (tb())
//   inside the side-menu container, with the left menu. Every sign-in builds a new shell.
// - The version check and push messages raise the update alerts (tag kUpdateAlertTag) and plain
//   notices (tag kNoticeAlertTag).
//
// Making the delegate installs the map-and-location component (ZVMap) as the foundation's map
// link; destroying it removes the link again. The delegate must be owned by a shared_ptr (the
// application holds it so): it hands weak references to itself to the side menu, the alerts and
// the push client.
class AppDelegate : public kit::ApplicationDelegate,
                    public kit::SideMenuViewControllerDelegate,
                    public kit::AlertViewDelegate,
                    public ZOVAPushDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    static constexpr int kRecruitmentProductLine = 100002;
    static constexpr long kUpdateAlertTag = 9991;
    static constexpr long kNoticeAlertTag = 9992;
    static constexpr const char* kVersionPath = "api/phone/update/version/ios";
    static constexpr const char* kLeftMenuPage = "page_view_leftMenu";
    // How much taller the selected tab's view grows when the tab bar gives way to a landscape chart.
    static constexpr double kTabBarHeight = 49;
    static constexpr double kTransitionDuration = 1.0;

    AppDelegate();
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The delegate of the running application; null when there is none or it is another kind.
    static std::shared_ptr<AppDelegate> shared();

    // --- Shared state --------------------------------------------------------------------------

    // The shared ZVParamModel, taken on first read.
    std::shared_ptr<ZVParamModel> param();

    // The layout predicate, computed on every read: true (the CRM layout) when the user is not an
    // agency user and not of the recruitment product line; true before sign-in.
    bool shouldChange();

    // The analytics page name of the screen that reported itself last; nothing until the first
    // report, and nothing after a screen reported that no page of its own shows.
    void setCurrentPage(std::optional<std::string> page) { currentPage_ = std::move(page); }
    const std::optional<std::string>& currentPage() const { return currentPage_; }

    // The application's one window.
    std::shared_ptr<kit::Window> window() const;

    // The dictionary behind the update alert.
    const kit::Json& versionInfo() const { return versionInfo_; }
    void setVersionInfo(kit::Json versionInfo) { versionInfo_ = std::move(versionInfo); }

    // The tab bar controller of the signed-in shell; null while the sign-in screen is the root.
    const std::shared_ptr<ZVTabBarController>& tb() const { return tb_; }

    // --- Shell -----------------------------------------------------------------------------------

    // true: a new sign-in screen becomes the root and the session is marked signed out; false: a
    // new signed-in shell becomes the root, with the snapshot transition from the screen before.
    void setRootControllersWithLoginVc(bool login);
    // true: the landscape chart is shown (the selected tab's view grows by the tab bar's height
    // and the tab bar hides); false: the tab bar shows again.
    void changeOrigen(bool landscape);

    // --- Version check and update notices ----------------------------------------------------------

    void checkVersion();
    // The main bundle's short version.
    static std::string getCurrentVersion();
    // Raises the update alert when the server's version orders after the local one.
    void compareVersion(const std::optional<std::string>& serverVersion, const std::string& localVersion);
    // The update alert from versionInfo().
    void alertUpgradeVersion();
    // The update notice of a notification that launched the application.
    void addNotifiConfigWithLaunchOptions(const kit::Json& launchOptions);

    // --- Application delegate ----------------------------------------------------------------------

    bool applicationDidFinishLaunchingWithOptions(kit::Application& application, const kit::Json& launchOptions) override;
    void applicationDidEnterBackground(kit::Application& application) override;
    void applicationWillEnterForeground(kit::Application& application) override;
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(kit::Application& application,
                                                                     const std::string& deviceToken) override;
    void applicationDidFailToRegisterForRemoteNotificationsWithError(kit::Application& application,
                                                                     const std::string& error) override;
    void applicationDidReceiveRemoteNotification(kit::Application& application, const kit::Json& payload) override;
    void applicationDidReceiveRemoteNotificationFetchCompletionHandler(kit::Application& application,
                                                                       const kit::Json& payload,
                                                                       FetchCompletionHandler completion) override;

    // --- Side menu, alerts, push -----------------------------------------------------------------

    void sideMenuWillShowMenuViewController(kit::SideMenuViewController& sideMenu, kit::ViewController& menu) override;
    void sideMenuDidShowMenuViewController(kit::SideMenuViewController& sideMenu, kit::ViewController& menu) override;
    void sideMenuWillHideMenuViewController(kit::SideMenuViewController& sideMenu, kit::ViewController& menu) override;
    void sideMenuDidHideMenuViewController(kit::SideMenuViewController& sideMenu, kit::ViewController& menu) override;

    void alertViewClickedButtonAtIndex(kit::AlertView& alertView, long buttonIndex) override;

    void pushDidReceivedMessage(const std::shared_ptr<ZOVAPushMessage>& message) override;

private:
    void addPushServiceWithLaunchOptions(const kit::Json& launchOptions);
    void addAnimaterWithLoginViewImg(const kit::ImagePtr& image);
    void dealWithCrashMsg(const kit::Json& userInfo);
    void handleVersionReply(const kit::Json& reply);
    // An UpdateNotice (the text of a payload's "custom_info") with the payload's "aps": an update
    // offer (type "0") or a plain notice (type "1"); anything else shows nothing.
    void showNotice(const std::optional<std::string>& customInfo, const kit::Json& aps);
    void showAlert(const std::string& title, const std::string& message, std::optional<std::string> cancel,
                   std::vector<std::string> others, long tag);

    std::shared_ptr<ZVParamModel> param_;
    std::optional<std::string> currentPage_;
    kit::Json versionInfo_;
    std::shared_ptr<ZVTabBarController> tb_;
    kit::Subscription crashGuardObservation_;
};
