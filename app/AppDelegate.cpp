#include "app/AppDelegate.h"

#include "app/login/ZVLoginViewController.h"

#include "foundation/state/ZVMapLink.h"
#include "foundation/state/ZVParamModel.h"
#include "insight/map/ZVMap.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"

AppDelegate::AppDelegate() {
    ZVMapLink::install([] { return std::static_pointer_cast<ZVMapLink>(ZVMap::sharedMap()); });
}

AppDelegate::~AppDelegate() { ZVMapLink::install({}); }

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    if (!kit::Application::exists()) return nullptr;
    return std::dynamic_pointer_cast<AppDelegate>(kit::Application::sharedApplication().delegate());
}

void AppDelegate::setRootControllersWithLoginVc(bool loginVc) {
    // Signing out: the shell leaves the window and the session is no longer signed in. The sign-in
    // screen takes the root once it exists; until then the root is an empty screen.
    if (!loginVc) return;
    param()->setIsLogin(false);
    if (kit::Application::exists()) {
        kit::Application::sharedApplication().setRootViewController(std::make_shared<kit::ViewController>());
    }
}

std::shared_ptr<ZVParamModel> AppDelegate::param() {
    if (!param_) param_ = ZVParamModel::sharedParamModel();
    return param_;
}

bool AppDelegate::shouldChange() {
    const auto user = param()->user();
    if (!user) return true;
    return user->isAgency == 0 && user->productLine != kRecruitmentProductLine;
}

void AppDelegate::setRootControllersWithLoginVc(bool loginVc) {
    if (!kit::Application::exists()) return;
    auto& application = kit::Application::sharedApplication();
    if (loginVc) {
        application.setRootViewController(std::make_shared<ZVLoginViewController>());
        param()->setIsLogin(false);
        return;
    }
    // The signed-in shell (the tab bar inside the side-menu container) takes this place.
    application.setRootViewController(std::make_shared<kit::ViewController>());
}
