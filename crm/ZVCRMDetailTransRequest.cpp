/*
 * Points each new request at its endpoint and maps its two optional text members to the parameter
 * names they are sent under.
 */
#include "crm/ZVCRMDetailTransRequest.h"

#include "crm/ZVOpportunityAddress.h"

ZVCRMDetailTransRequest::ZVCRMDetailTransRequest() {
    zv_url = ZVOpportunityAddress::urlWithPath(kPath);
}

const ZVFieldTable<ZVCRMDetailTransRequest>& ZVCRMDetailTransRequest::fieldTable() {
    using R = ZVCRMDetailTransRequest;
    static const ZVFieldTable<R> table{
        {"opportunityId", &R::opportunityId},
        {"ownerId", &R::ownerId},
    };
    return table;
}
