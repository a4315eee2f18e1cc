#include "app/login/ZVLoginViewController.h"

#include "app/AppDelegate.h"
#include "app/login/LoginDefaults.h"
#include "app/login/ZVInputBgView.h"
#include "app/login/ZVLoginView.h"
#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/network/RequestMaker.h"
#include "foundation/network/ZVNetwork.h"
#include "foundation/state/ZVUserModel.h"
#include "insight/map/ZVMap.h"
#include "selection/ZVCityCateVM.h"
#include "platform/core/Runtime.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/WorkerQueue.h"
#include "platform/graphics/Image.h"
#include "platform/layers/Layer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace {

// The card's frame as fractions of the main screen: 331 x 267.5 at y 159 on 375 x 667.
constexpr double kLoginCardWidth = 0.8826666666666667;
constexpr double kLoginCardHeight = 0.40104947526236884;
constexpr double kLoginCardTop = 0.2383808095952024;

std::shared_ptr<AppDelegate> loginAppDelegate() {
    if (!kit::Application::exists()) return nullptr;
    return std::dynamic_pointer_cast<AppDelegate>(kit::Application::sharedApplication().delegate());
}

}  // namespace

std::shared_ptr<ZVLoginViewController> ZVLoginViewController::self() {
    return std::static_pointer_cast<ZVLoginViewController>(shared_from_this());
}

void ZVLoginViewController::loadView() { setView(std::make_shared<ZVLoginView>(kit::Screen::mainScreen().bounds())); }

void ZVLoginViewController::viewDidLoad() {
    ZVBaseViewController::viewDidLoad();
    const auto& root = view();
    const kit::Rect screen = kit::Screen::mainScreen().bounds();
    const double width = kLoginCardWidth * screen.size.width;
    const double height = kLoginCardHeight * screen.size.height;
    inputBgView_ = ZVInputBgView::initWithFrame(
        {(screen.size.width - width) / 2, kLoginCardTop * screen.size.height, width, height});
    inputBgView_->setDelegate(std::weak_ptr<ZVInputBgViewDelegate>(self()));
    root->addSubview(inputBgView_);

    // The background last: at launch a worker thread may still be decoding it (see main), and the
    // card's own pictures are read meanwhile.
    root->layer().setContents(kit::Image::named(kBackgroundImageName));
}

void ZVLoginViewController::viewWillAppear(bool animated) {
    ZVBaseViewController::viewWillAppear(animated);
    ZVAnalytics::beginPage(kPageName);
    if (const auto delegate = loginAppDelegate()) delegate->setCurrentPage(kPageName);
}

void ZVLoginViewController::viewWillDisappear(bool animated) {
    ZVBaseViewController::viewWillDisappear(animated);
    ZVAnalytics::endPage(kPageName);
}

// The attempt.

void ZVLoginViewController::loginWithUserName(const std::string& userName, const std::string& password) {
    if (phase_ != Phase::Idle) return;
    username_ = userName;
    password_ = password;
    // Armed before the fix is asked for, so that a result that arrives at once is taken too.
    isFirst_ = true;
    phase_ = Phase::Locating;
    startLocate();
}

void ZVLoginViewController::startLocate() {
    const auto map = ZVMap::sharedMap();
    map->setDelegate(std::weak_ptr<ZVMapDelegate>(self()));
    loadingIndicator().showAddenToView(*view(), true);
    map->startLocationService();
}

void ZVLoginViewController::userLocationResult(kit::Coordinate2D) {
    if (!isFirst_) return;
    isFirst_ = false;
    phase_ = Phase::Requesting;
    ZVAnalytics::doEvent(std::string(kLoginEvent));
    const auto keep = self();
    RequestMaker::login(
        username_, password_, [keep](const kit::Json& payload) { keep->loginSucceeded(payload); },
        [keep](const ZVFailure& failure) { keep->loginFailed(failure); });
    // The request builder has encrypted it; the screen keeps no copy.
    password_.clear();
}

void ZVLoginViewController::loginSucceeded(const kit::Json& payload) {
    if (!payload.is_object()) {
        // A successful reply without a user record cannot sign anybody in.
        loginFailed(ZVFailure(std::string(ZVNetwork::kFormatErrorMessage)));
        return;
    }
    ZVAnalytics::startWthReportPolicy(kReportPolicy);
    param()->setUser(ZVUserModel::modelWithDic(payload));
    // Every user is treated as a direct salesperson: the layout depends on the product line alone.
    if (const auto user = param()->user()) user->isAgency = 0;
    param()->setIsLogin(true);
    initOperation();
    loadingIndicator().hide();
    phase_ = Phase::Done;
    changeRootController();
}

void ZVLoginViewController::loginFailed(const ZVFailure& failure) {
    if (inputBgView_) inputBgView_->shakeInputView();
    std::optional<std::string> message;
    if (failure.error()) {
        message = kNetworkFailureMessage;
    } else if (const auto* text = failure.message()) {
        message = *text;
    }
    showAlertWithTitle(kFailureTitle, message);
    loadingIndicator().hide();
    phase_ = Phase::Idle;
}

void ZVLoginViewController::initOperation() {
    const auto user = param()->user();
    LoginDefaults::save(kit::UserDefaults::standardUserDefaults(), username_, user ? user->userPic : std::string());

    // The three lists load side by side; the loader hands each result over on the main thread,
    // where the session state takes it (this screen may be gone by then).
    kit::Runtime::current().globalQueue().async([param = param()] {
        const auto loader = ZVCityCateVM::sharedCityCateVM();
        loader->requestCity([param](const ZVCityCateVM::CityList& cities) { param->setCityModels(cities); });
        loader->requestCate([param](const ZVCityCateVM::CateList& categories) { param->setCateModels(categories); });
        loader->requestFullCity([](const ZVCityCateVM::CityList&) {});
    });
}

void ZVLoginViewController::changeRootController() {
    if (const auto delegate = loginAppDelegate()) delegate->setRootControllersWithLoginVc(false);
}

void ZVLoginViewController::showAlertWithTitle(const std::string& title, const std::optional<std::string>& message) {
    const auto alert = std::make_shared<kit::AlertView>(title, message, std::weak_ptr<kit::AlertViewDelegate>(),
                                                        std::string(kAlertButtonTitle));
    alert->show();
}
