#pragma once

#include "foundation/state/ZVModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// One account bound to an opportunity ("userlist" of the detail, "adduserinfo" of the add-user reply); ID is the
// account's id. The balances take numbers and numeric texts.
class ZVCRMBusinessDetailUser : public ZVModel<ZVCRMBusinessDetailUser> {
public:
    static const ZVFieldTable<ZVCRMBusinessDetailUser>& fieldTable();

    std::optional<std::string> name;
    std::optional<double> userZovatgye;
    std::optional<double> userZovaye;

    // Also reads the balances from numeric texts ("12.5").
    void setValue(const kit::Json& value, std::string_view key) override;
};
