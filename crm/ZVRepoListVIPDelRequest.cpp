/*
 * Sets the delete address on construction and ties the two id parameters to their members, in a
 * static table built once.
 */
#include "crm/ZVRepoListVIPDelRequest.h"

#include "crm/ZVOpportunityAddress.h"

ZVRepoListVIPDelRequest::ZVRepoListVIPDelRequest() {
    zv_url = ZVOpportunityAddress::urlWithPath(kPath);
}

const ZVFieldTable<ZVRepoListVIPDelRequest>& ZVRepoListVIPDelRequest::fieldTable() {
    using R = ZVRepoListVIPDelRequest;
    static const ZVFieldTable<R> table{
        {"userId", &R::userId},
        {"vipId", &R::vipId},
    };
    return table;
}
