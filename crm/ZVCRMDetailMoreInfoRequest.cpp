/*
 * Builds the more-info request; the constructor sets only the base address, to which the
 * controller joins a suffix before it sends the request.
 */
#include "crm/ZVCRMDetailMoreInfoRequest.h"

#include "crm/ZVOpportunityAddress.h"

ZVCRMDetailMoreInfoRequest::ZVCRMDetailMoreInfoRequest() {
    zv_url = ZVOpportunityAddress::urlWithPath(kPath);
}

const ZVFieldTable<ZVCRMDetailMoreInfoRequest>& ZVCRMDetailMoreInfoRequest::fieldTable() {
    using R = ZVCRMDetailMoreInfoRequest;
    static const ZVFieldTable<R> table{
        {"opportunityId", &R::opportunityId},
        {"ownerId", &R::ownerId},
    };
    return table;
}
