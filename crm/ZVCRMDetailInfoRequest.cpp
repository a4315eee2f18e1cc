/*
 * Builds the detail request: the constructor sets the address from the path, and the table ties
 * each field name to its member.
 */
#include "crm/ZVCRMDetailInfoRequest.h"

#include "crm/ZVOpportunityAddress.h"

ZVCRMDetailInfoRequest::ZVCRMDetailInfoRequest() {
    zv_url = ZVOpportunityAddress::urlWithPath(kPath);
}

const ZVFieldTable<ZVCRMDetailInfoRequest>& ZVCRMDetailInfoRequest::fieldTable() {
    using R = ZVCRMDetailInfoRequest;
    static const ZVFieldTable<R> table{
        {"opportunityId", &R::opportunityId},
        {"ownerId", &R::ownerId},
    };
    return table;
}
