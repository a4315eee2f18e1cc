/*
 * Sets the endpoint address when the request is built and lists, in one table shared by all
 * instances, which member fills which parameter.
 */
#include "crm/ZVCRMDetailVIPBindingRequest.h"

#include "crm/ZVOpportunityAddress.h"

ZVCRMDetailVIPBindingRequest::ZVCRMDetailVIPBindingRequest() {
    zv_url = ZVOpportunityAddress::urlWithPath(kPath);
}

const ZVFieldTable<ZVCRMDetailVIPBindingRequest>& ZVCRMDetailVIPBindingRequest::fieldTable() {
    using R = ZVCRMDetailVIPBindingRequest;
    static const ZVFieldTable<R> table{
        {"vipId", &R::vipId},
        {"userId", &R::userId},
        {"crmId", &R::crmId},
    };
    return table;
}
