#pragma once

#include "foundation/state/ZVModel.h"

#include <cstdint>
#include <optional>
#include <string>

// One post (listing) of a shop in the shop-detail reply.
class ZVInfoModel : public ZVModel<ZVInfoModel> {
public:
    static constexpr const char* kOrdinaryPromotion = "普通";

    static const ZVFieldTable<ZVInfoModel>& fieldTable();

    std::string title;
    std::int32_t infoPv = 0;  // page views
    std::optional<std::string> promotionType;
    std::int32_t resumeCount = 0;
    std::optional<std::string> offsetRowKey;
};
