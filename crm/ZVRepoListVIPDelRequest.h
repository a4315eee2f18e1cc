#pragma once

#include "foundation/network/ZVRequest.h"

#include <cstdint>
#include <optional>
#include <string>

// POST api/phone/opportunity/delvipbusiness. Deletes one key customer.
// A text left empty (nullopt) is not sent; integers are always sent.
class ZVRepoListVIPDelRequest : public ZVRequest<ZVRepoListVIPDelRequest> {
public:
    static constexpr const char* kPath = "api/phone/opportunity/delvipbusiness";

    static const ZVFieldTable<ZVRepoListVIPDelRequest>& fieldTable();

    ZVRepoListVIPDelRequest();

    std::optional<std::string> userId;
    std::optional<std::string> vipId;
};
