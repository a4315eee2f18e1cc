/*
 * Fixes the endpoint at construction and pairs four optional text members with their parameter
 * names; the table is built once, on the first call of fieldTable.
 */
#include "crm/ZVCRMDetailVipAddUserRequest.h"

#include "crm/ZVOpportunityAddress.h"

ZVCRMDetailVipAddUserRequest::ZVCRMDetailVipAddUserRequest() {
    zv_url = ZVOpportunityAddress::urlWithPath(kPath);
}

const ZVFieldTable<ZVCRMDetailVipAddUserRequest>& ZVCRMDetailVipAddUserRequest::fieldTable() {
    using R = ZVCRMDetailVipAddUserRequest;
    static const ZVFieldTable<R> table{
        {"userId", &R::userId},
        {"vipId", &R::vipId},
        {"bindUserName", &R::bindUserName},
        {"bindUserType", &R::bindUserType},
    };
    return table;
}
