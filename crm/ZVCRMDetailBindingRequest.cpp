/*
 * Sets the request address from kPath on construction and pairs each optional member with the
 * field name it is sent under.
 */
#include "crm/ZVCRMDetailBindingRequest.h"

#include "crm/ZVOpportunityAddress.h"

ZVCRMDetailBindingRequest::ZVCRMDetailBindingRequest() {
    zv_url = ZVOpportunityAddress::urlWithPath(kPath);
}

const ZVFieldTable<ZVCRMDetailBindingRequest>& ZVCRMDetailBindingRequest::fieldTable() {
    using R = ZVCRMDetailBindingRequest;
    static const ZVFieldTable<R> table{
        {"opportunityId", &R::opportunityId},
        {"ownerId", &R::ownerId},
    };
    return table;
}
