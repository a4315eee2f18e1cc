/*
 * Binds the key-customer request to its address, set once in the constructor, and to the names its
 * fields travel under.
 */
#include "crm/ZVAddVipBusiRequest.h"

#include "crm/ZVOpportunityAddress.h"

ZVAddVipBusiRequest::ZVAddVipBusiRequest() {
    zv_url = ZVOpportunityAddress::urlWithPath(kPath);
}

const ZVFieldTable<ZVAddVipBusiRequest>& ZVAddVipBusiRequest::fieldTable() {
    using R = ZVAddVipBusiRequest;
    // Built on the first call and shared by every request, since rows hold member pointers, not
    // values. A new field needs a row here as well as its declaration.
    static const ZVFieldTable<R> table{
        {"vipId", &R::vipId},
        {"userId", &R::userId},
        {"cityId", &R::cityId},
        {"cityName", &R::cityName},
        {"productLineName", &R::productLineName},
        {"productLineId", &R::productLineId},
        {"custName", &R::custName},
        {"contactFullName", &R::contactFullName},
        {"telephone", &R::telephone},
        {"custTypeId", &R::custTypeId},
        {"custAddress", &R::custAddress},
    };
    return table;
}
