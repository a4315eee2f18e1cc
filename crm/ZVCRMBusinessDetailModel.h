#pragma once

#include "foundation/state/ZVModel.h"
#include "crm/ZVCRMBusinessDetailUser.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// An opportunity's detail (the reply's "detail"). userlist stays nullopt when the reply has none, which differs from an
// empty list.
class ZVCRMBusinessDetailModel : public ZVModel<ZVCRMBusinessDetailModel> {
public:
    static const ZVFieldTable<ZVCRMBusinessDetailModel>& fieldTable();

    std::optional<std::string> basicLeadId;
    std::optional<std::string> contactName;
    std::optional<std::string> customerId;
    std::optional<std::string> customerName;
    std::optional<std::string> mobilePhone;
    std::optional<std::string> customerTelephone;
    std::optional<ZVCRMBusinessDetailUser::List> userlist;

private:
    // The list as the field table reads it; set only from an array.
    ZVCRMBusinessDetailUser::List userlistForTable() const {
        return userlist.value_or(ZVCRMBusinessDetailUser::List());
    }
    void setUserlistFromTable(ZVCRMBusinessDetailUser::List list) { userlist = std::move(list); }
};
