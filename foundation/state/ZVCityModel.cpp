/*
 * Maps city records to fields and orders a copy of a city list by id, leaving the caller's list
 * untouched.
 */
#include "foundation/state/ZVCityModel.h"

#include <algorithm>

const ZVFieldTable<ZVCityModel>& ZVCityModel::fieldTable() {
    using M = ZVCityModel;
    static const ZVFieldTable<M> table{
        {"cityid", &M::cityid},
        {"cityname", &M::cityname},
        {"depth", &M::depth},
        {"subcity", &M::subcity, kit::Json::value_t::array},
        {"lat", &M::lat},
        {"lon", &M::lon},
    };
    return table;
}

ZVCityModel::List ZVCityModel::sortByCityId(const List& cities) {
    List sorted = cities;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        // A null city counts as id 0, so it ties with the "全部" row and keeps its place relative to
        // it.
        const std::int32_t left = a ? a->cityid : 0;
        const std::int32_t right = b ? b->cityid : 0;
        return left < right;
    });
    return sorted;
}
