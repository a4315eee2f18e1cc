#pragma once

#include "foundation/state/ZVModel.h"
#include "crm/ZVCRMBusinessDetailMore_Baseinfo.h"
#include "crm/ZVCRMBusinessDetailMore_Contcatinfo.h"
#include "crm/ZVCRMBusinessDetailMore_Followrecordinfo.h"
#include "crm/ZVCRMBusinessDetailMore_Otherinfo.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// An opportunity's further information: the whole more-info payload. The lists stay nullopt when the reply has none.
class ZVCRMBusinessDetailMoreModel : public ZVModel<ZVCRMBusinessDetailMoreModel> {
public:
    static const ZVFieldTable<ZVCRMBusinessDetailMoreModel>& fieldTable();

    std::int64_t infotype = 0;
    std::shared_ptr<ZVCRMBusinessDetailMore_Baseinfo> baseinfo;
    std::optional<ZVCRMBusinessDetailMore_Contcatinfo::List> contcatinfo;
    std::optional<ZVCRMBusinessDetailMore_Followrecordinfo::List> followrecordinfo;
    std::shared_ptr<ZVCRMBusinessDetailMore_Otherinfo> otherinfo;

private:
    // The list as the field table reads it; set only from an array.
    ZVCRMBusinessDetailMore_Contcatinfo::List contcatinfoForTable() const {
        return contcatinfo.value_or(ZVCRMBusinessDetailMore_Contcatinfo::List());
    }
    void setContcatinfoFromTable(ZVCRMBusinessDetailMore_Contcatinfo::List list) { contcatinfo = std::move(list); }
    // The list as the field table reads it; set only from an array.
    ZVCRMBusinessDetailMore_Followrecordinfo::List followrecordinfoForTable() const {
        return followrecordinfo.value_or(ZVCRMBusinessDetailMore_Followrecordinfo::List());
    }
    void setFollowrecordinfoFromTable(ZVCRMBusinessDetailMore_Followrecordinfo::List list) {
        followrecordinfo = std::move(list);
    }
};
