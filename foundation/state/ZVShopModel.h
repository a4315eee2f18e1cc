#pragma once

#include "foundation/state/ZVModel.h"

#include <cstdint>
#include <optional>
#include <string>

// One shop (merchant) around the user, as a row of the shops-around reply sends it: each key
// fills the field of the same name. The request builder reads its ids and paths for the
// shop-detail address.
class ZVShopModel : public ZVModel<ZVShopModel> {
public:
    static const ZVFieldTable<ZVShopModel>& fieldTable();

    // The shop's display name; setting it trims blanks and tabs at both ends.
    const std::string& userName() const { return userName_; }
    void setUserName(std::string userName);

    std::int64_t userId = 0;        // the shop owner's user id
    std::int64_t enterpriseId = 0;  // the shop's enterprise id
    std::int32_t userType = 0;      // 1 member, 2 non-member
    double latitude = 0;
    double longitude = 0;
    std::optional<std::string> dispCityFullPath;  // city ids joined by ","
    std::optional<std::string> dispCateFullPath;  // category ids joined by ","
    bool isChecked = false;                       // set only when a reply carries the key
    bool isLocated = false;                       // set only when a reply carries the key

private:
    std::string userName_;
};
