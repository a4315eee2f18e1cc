#pragma once

#include "foundation/state/ZVModel.h"
#include "foundation/state/ZVShopModel.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <optional>
#include <string>

// The detail of one shop as the shop-detail reply sends it: the shop record and the header
// figures, with the shop's posts under "infos". A keyed archive holds the shop record's fields,
// then these under their own names.
class ZVShopDetailModel : public ZVModel<ZVShopDetailModel, ZVShopModel> {
public:
    static const ZVFieldTable<ZVShopDetailModel>& fieldTable();

    void encodeWithCoder(kit::KeyedArchiver& coder) const override;
    void initWithCoder(kit::KeyedUnarchiver& coder) override;

    std::string corpName;
    std::optional<std::string> joinDate;
    std::int32_t chargeTimes = 0;  // renewals
    std::int32_t infoTotalPv = 0;  // visits
    std::int32_t vipYears = 0;
    std::int32_t resumeCount = 0;
    std::int32_t dispCityId = 0;
    std::int32_t dispCateId = 0;
    std::optional<std::string> depth;
    kit::Json infos = kit::Json::array();
    std::optional<std::string> offsetRowKey;
};
