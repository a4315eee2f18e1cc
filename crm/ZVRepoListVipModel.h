#pragma once

#include "foundation/state/ZVModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One key-customer record: a row of the key-customer list and the key-customer detail. custTypeId "1" is an enterprise,
// any other value a person. bindusers holds the bound accounts as texts "name-site" as they come (null: none sent).
class ZVRepoListVipModel : public ZVModel<ZVRepoListVipModel> {
public:
    static const ZVFieldTable<ZVRepoListVipModel>& fieldTable();

    std::optional<std::string> addDate;
    std::optional<std::string> cityId;
    std::optional<std::string> cityName;
    std::optional<std::string> contactFullName;
    std::optional<std::string> custAddress;
    std::optional<std::string> custName;
    std::optional<std::string> custTypeId;
    std::optional<std::string> productLineId;
    std::optional<std::string> productLineName;
    std::optional<std::string> telephone;
    std::optional<std::string> userId;
    std::optional<std::string> vipId;
    kit::Json bindusers;
};
