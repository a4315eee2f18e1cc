/*
 * Builds the release request: the constructor sets the address from the path, and the table lists
 * the reason beside the two ids.
 */
#include "crm/ZVCRMDetailReleaseOpRequest.h"

#include "crm/ZVOpportunityAddress.h"

ZVCRMDetailReleaseOpRequest::ZVCRMDetailReleaseOpRequest() {
    zv_url = ZVOpportunityAddress::urlWithPath(kPath);
}

const ZVFieldTable<ZVCRMDetailReleaseOpRequest>& ZVCRMDetailReleaseOpRequest::fieldTable() {
    using R = ZVCRMDetailReleaseOpRequest;
    static const ZVFieldTable<R> table{
        {"opportunityId", &R::opportunityId},
        {"ownerId", &R::ownerId},
        {"reasonNo", &R::reasonNo},
    };
    return table;
}
