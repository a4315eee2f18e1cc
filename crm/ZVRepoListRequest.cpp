/*
 * Sets the list address on construction and ties four parameter names to their members, in a
 * static table built on the first call.
 */
#include "crm/ZVRepoListRequest.h"

#include "crm/ZVOpportunityAddress.h"

ZVRepoListRequest::ZVRepoListRequest() {
    zv_url = ZVOpportunityAddress::urlWithPath(kPath);
}

const ZVFieldTable<ZVRepoListRequest>& ZVRepoListRequest::fieldTable() {
    using R = ZVRepoListRequest;
    static const ZVFieldTable<R> table{
        {"ownerId", &R::ownerId},
        {"businessTimeType", &R::businessTimeType},
        {"pageSize", &R::pageSize},
        {"pageIndex", &R::pageIndex},
    };
    return table;
}
