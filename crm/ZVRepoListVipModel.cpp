/*
 * Ties each field name to the member of the same name, in a static table built once. The entries
 * are optional texts except bindusers, which is kept as raw JSON and carries the array type in its
 * entry.
 */
#include "crm/ZVRepoListVipModel.h"

const ZVFieldTable<ZVRepoListVipModel>& ZVRepoListVipModel::fieldTable() {
    using M = ZVRepoListVipModel;
    static const ZVFieldTable<M> table{
        {"addDate", &M::addDate},
        {"cityId", &M::cityId},
        {"cityName", &M::cityName},
        {"contactFullName", &M::contactFullName},
        {"custAddress", &M::custAddress},
        {"custName", &M::custName},
        {"custTypeId", &M::custTypeId},
        {"productLineId", &M::productLineId},
        {"productLineName", &M::productLineName},
        {"telephone", &M::telephone},
        {"userId", &M::userId},
        {"vipId", &M::vipId},
        {"bindusers", &M::bindusers, kit::Json::value_t::array},
    };
    return table;
}
