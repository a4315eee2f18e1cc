#include "insight/map/ZVShopDetailModel.h"

const ZVFieldTable<ZVShopDetailModel>& ZVShopDetailModel::fieldTable() {
    using M = ZVShopDetailModel;
    static const ZVFieldTable<M> table{
        {"corpName", &M::corpName},
        {"joinDate", &M::joinDate},
        {"chargeTimes", &M::chargeTimes},
        {"infoTotalPv", &M::infoTotalPv},
        {"vipYears", &M::vipYears},
        {"resumeCount", &M::resumeCount},
        {"dispCityId", &M::dispCityId},
        {"dispCateId", &M::dispCateId},
        {"depth", &M::depth},
        {"infos", &M::infos, kit::Json::value_t::array},
        {"offsetRowKey", &M::offsetRowKey},
    };
    return table;
}
