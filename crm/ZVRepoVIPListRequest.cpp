/*
 * Sets the key-customer list address on construction and ties three parameter names to their
 * members, in a static table built once.
 */
#include "crm/ZVRepoVIPListRequest.h"

#include "crm/ZVOpportunityAddress.h"

ZVRepoVIPListRequest::ZVRepoVIPListRequest() {
    zv_url = ZVOpportunityAddress::urlWithPath(kPath);
}

const ZVFieldTable<ZVRepoVIPListRequest>& ZVRepoVIPListRequest::fieldTable() {
    using R = ZVRepoVIPListRequest;
    static const ZVFieldTable<R> table{
        {"userId", &R::userId},
        {"pageSize", &R::pageSize},
        {"pageIndex", &R::pageIndex},
    };
    return table;
}
