#pragma once

#include "foundation/network/ZVRequest.h"

#include <cstdint>
#include <optional>
#include <string>

// POST api/phone/opportunity/getlibrarylist. A page of one pool's opportunities; the sender joins the pool's library
// type ("5", "6" or "2") to the address. A text left empty (nullopt) is not sent; integers are always sent.
class ZVRepoListRequest : public ZVRequest<ZVRepoListRequest> {
public:
    static constexpr const char* kPath = "api/phone/opportunity/getlibrarylist";

    static const ZVFieldTable<ZVRepoListRequest>& fieldTable();

    ZVRepoListRequest();

    std::optional<std::string> ownerId;
    std::int64_t businessTimeType = 0;
    std::int64_t pageSize = 0;
    std::int64_t pageIndex = 0;
};
