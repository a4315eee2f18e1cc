#pragma once

#include "foundation/state/ZVModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One caption and value of the detail screens; made by the screens, never read from a reply.
class ZVCRMDetailItemModel : public ZVModel<ZVCRMDetailItemModel> {
public:
    static const ZVFieldTable<ZVCRMDetailItemModel>& fieldTable();

    std::optional<std::string> title;
    std::optional<std::string> content;
};
