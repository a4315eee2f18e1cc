#pragma once

#include "foundation/state/ZVModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One row of a pool list (the library list's "list"); ID is the opportunity's id.
class ZVRepoListModel : public ZVModel<ZVRepoListModel> {
public:
    static const ZVFieldTable<ZVRepoListModel>& fieldTable();

    std::optional<std::string> businessTime;
    std::optional<std::string> customerName;
    std::optional<std::string> name;
    std::optional<std::string> stageName;
};
