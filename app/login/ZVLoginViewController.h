#pragma once

#include "app/login/ZVInputBgViewDelegate.h"
#include "foundation/network/ZVFailure.h"
#include "foundation/ui/ZVBaseViewController.h"
#include "insight/map/ZVMapDelegate.h"
#include "platform/core/Json.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

class ZVInputBgView;

// The first screen of every launch and the screen that log-out returns to. The sign-in card
// delivers an account name and a password; the screen asks the map-and-location component for one
// location fix (behind the dimmed loading overlay), sends the sign-in with the position, and on
// success fills the session state, remembers the account (LoginDefaults), starts the analytics
// recorder, loads the city and category lists in the background and has the application
// delegate replace the root. On failure the card's field shakes and an alert says why.
//
// One attempt at a time: name and password that arrive while an attempt is under way (a second
// tap on the next button before the overlay blocks touches) are ignored, so one sign-in request
// is sent and the root is replaced once. The password is kept only until the request is made.
// Main thread only.
class ZVLoginViewController : public ZVBaseViewController,
                              public ZVMapDelegate,
                              public ZVInputBgViewDelegate {
public:
    static constexpr const char* kPageName = "page_view_login";
    static constexpr const char* kLoginEvent = "btn_click_login";
    static constexpr const char* kBackgroundImageName = "background";
    // The sign-in card's pictures in the first frame, named as the card asks the catalogue for
    // them: start-up reads them ahead on a worker thread.
    static constexpr std::array<const char*, 9> kCardPictureNames = {
        "login_bg_head.png", "login_logo_Zova.png", "login_circle.png", "login_userName.png", "login_password.png",
        "login_arrow",       "login_arrow_hl",      "login_editView_arrow.png", "login_backward.png"};
    static constexpr const char* kFailureTitle = "登录失败";
    static constexpr const char* kNetworkFailureMessage = "网络连接失败，请检查您的网络！";
    static constexpr const char* kAlertButtonTitle = "取消";
    static constexpr long kReportPolicy = 2;

    // Where an attempt stands.
    enum class Phase { Idle, Locating, Requesting, Done };

    ZVLoginViewController() = default;

    const std::shared_ptr<ZVInputBgView>& inputBgView() const { return inputBgView_; }
    const std::string& username() const { return username_; }
    bool isFirst() const { return isFirst_; }
    Phase phase() const { return phase_; }

    // ZVInputBgViewDelegate: starts an attempt, unless one is under way.
    void loginWithUserName(const std::string& userName, const std::string& password) override;
    // ZVMapDelegate: the first result of an attempt sends the sign-in; the coordinate is read from
    // the session state, where the component stored it.
    void userLocationResult(kit::Coordinate2D coordinate) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void startLocate();
    void loginSucceeded(const kit::Json& payload);
    void loginFailed(const ZVFailure& failure);
    void initOperation();
    void changeRootController();
    static void showAlertWithTitle(const std::string& title, const std::optional<std::string>& message);
    std::shared_ptr<ZVLoginViewController> self();

    std::string username_;
    std::string password_;
    std::shared_ptr<ZVInputBgView> inputBgView_;
    bool isFirst_ = false;
    Phase phase_ = Phase::Idle;
};
