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
