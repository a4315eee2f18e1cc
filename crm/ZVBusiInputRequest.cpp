/*
 * Gives the new-opportunity request its address on construction and pairs each form field with its
 * wire name in one shared table.
 */
#include "crm/ZVBusiInputRequest.h"

#include "crm/ZVOpportunityAddress.h"

ZVBusiInputRequest::ZVBusiInputRequest() {
    zv_url = ZVOpportunityAddress::urlWithPath(kPath);
}

const ZVFieldTable<ZVBusiInputRequest>& ZVBusiInputRequest::fieldTable() {
    using R = ZVBusiInputRequest;
    // The quoted key is independent of the member's name, so renaming a member leaves the wire
    // format alone, while editing the string changes it.
    static const ZVFieldTable<R> table{
        {"cityId", &R::cityId},
        {"ownerId", &R::ownerId},
        {"cityName", &R::cityName},
        {"productLineName", &R::productLineName},
        {"productLineId", &R::productLineId},
        {"custName", &R::custName},
        {"contactFullName", &R::contactFullName},
        {"telephone", &R::telephone},
        {"custTypeId", &R::custTypeId},
        {"custAddress", &R::custAddress},
        {"libTypeValue", &R::libTypeValue},
    };
    return table;
}
