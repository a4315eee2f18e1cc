#include "foundation/state/ZVShopModel.h"

#include "platform/core/Text.h"

const ZVFieldTable<ZVShopModel>& ZVShopModel::fieldTable() {
    using M = ZVShopModel;
    static const ZVFieldTable<M> table{
        {"userName", &M::userName, &M::setUserName},
        {"userId", &M::userId},
        {"enterpriseId", &M::enterpriseId},
        {"userType", &M::userType},
        {"latitude", &M::latitude},
        {"longitude", &M::longitude},
        {"dispCityFullPath", &M::dispCityFullPath},
        {"dispCateFullPath", &M::dispCateFullPath},
        {"isChecked", &M::isChecked},
        {"isLocated", &M::isLocated},
    };
    return table;
}

void ZVShopModel::setUserName(std::string userName) { userName_ = kit::trimWhitespace(userName); }
