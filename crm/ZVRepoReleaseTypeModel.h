#pragma once

#include "foundation/state/ZVModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One reason for releasing an opportunity (the library list's "releaseTypes").
class ZVRepoReleaseTypeModel : public ZVModel<ZVRepoReleaseTypeModel> {
public:
    static const ZVFieldTable<ZVRepoReleaseTypeModel>& fieldTable();

    std::optional<std::string> releaseTypesName;
    std::optional<std::string> releaseTypesid;
};
