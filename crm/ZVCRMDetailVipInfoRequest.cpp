/*
 * Gives the request its address at construction and names the two parameters that its optional
 * members supply, through a table built once.
 */
#include "crm/ZVCRMDetailVipInfoRequest.h"

#include "crm/ZVOpportunityAddress.h"

ZVCRMDetailVipInfoRequest::ZVCRMDetailVipInfoRequest() {
    zv_url = ZVOpportunityAddress::urlWithPath(kPath);
}

const ZVFieldTable<ZVCRMDetailVipInfoRequest>& ZVCRMDetailVipInfoRequest::fieldTable() {
    using R = ZVCRMDetailVipInfoRequest;
    static const ZVFieldTable<R> table{
        {"userId", &R::userId},
        {"vipId", &R::vipId},
    };
    return table;
}
