#pragma once

#include "foundation/state/ZVModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One contact person ("contcatinfo" of the more-info reply, spelled as the server spells it).
class ZVCRMBusinessDetailMore_Contcatinfo : public ZVModel<ZVCRMBusinessDetailMore_Contcatinfo> {
public:
    static const ZVFieldTable<ZVCRMBusinessDetailMore_Contcatinfo>& fieldTable();

    std::optional<std::string> emailAddress;
    std::optional<std::string> mobilePhone;
    std::optional<std::string> telephone;
    std::optional<std::string> fullName;
};
