/*
 * Gives the add-user request its address and maps its text members to the field names.
 */
#include "crm/ZVCRMDetailAddUserRequest.h"

#include "crm/ZVOpportunityAddress.h"

ZVCRMDetailAddUserRequest::ZVCRMDetailAddUserRequest() {
    zv_url = ZVOpportunityAddress::urlWithPath(kPath);
}

const ZVFieldTable<ZVCRMDetailAddUserRequest>& ZVCRMDetailAddUserRequest::fieldTable() {
    using R = ZVCRMDetailAddUserRequest;
    // Built once on first use and shared; it holds member pointers, not values.
    static const ZVFieldTable<R> table{
        {"userName", &R::userName}, {"basicLeadId", &R::basicLeadId},         {"ownerBspId", &R::ownerBspId},
        {"userType", &R::userType}, {"productlineName", &R::productlineName},
    };
    return table;
}
