#pragma once

#include "foundation/network/ZVRequest.h"

#include <cstdint>
#include <optional>
#include <string>

// POST api/phone/opportunity/getvipbusiness. A page of the key customers.
// A text left empty (nullopt) is not sent; integers are always sent.
class ZVRepoVIPListRequest : public ZVRequest<ZVRepoVIPListRequest> {
public:
    static constexpr const char* kPath = "api/phone/opportunity/getvipbusiness";

    static const ZVFieldTable<ZVRepoVIPListRequest>& fieldTable();

    ZVRepoVIPListRequest();

    std::optional<std::string> userId;
    std::int64_t pageSize = 0;
    std::int64_t pageIndex = 0;
};
