#include "app/AppDelegate.h"

#include "foundation/state/ZVMapLink.h"
#include "foundation/state/ZVParamModel.h"
#include "insight/map/ZVMap.h"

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
