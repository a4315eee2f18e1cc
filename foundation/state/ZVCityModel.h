#pragma once

#include "foundation/state/ZVModel.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <string>

// One city of the selection data. Cities form a tree: a city carries its children as the server
// sent them, as raw records with the same keys, not as models.
class ZVCityModel : public ZVModel<ZVCityModel> {
public:
    static const ZVFieldTable<ZVCityModel>& fieldTable();

    // A new list of the same models ordered by cityid, ascending; equal ids keep their order.
    static List sortByCityId(const List& cities);

    std::int32_t cityid = 0;  // 0 for the synthetic "全部" row
    std::string cityname;
    std::int32_t depth = 0;  // 0 a city, 1 its districts, and so on
    kit::Json subcity = kit::Json::array();  // child records; empty when the record has none
    double lat = 0;  // centre, degrees
    double lon = 0;
};
