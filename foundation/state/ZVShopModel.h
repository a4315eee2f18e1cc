#pragma once

#include "foundation/state/ZVModel.h"
#include "platform/core/Coding.h"

#include <cstdint>
#include <optional>
#include <string>

// One shop (merchant) around the user, as a row of the shops-around reply sends it: each key
// fills the field of the same name. The request builder reads its ids and paths for the
// shop-detail address. It can be kept in a keyed archive: every field under its own name but the
// two flags, which read back false.
class ZVShopModel : public ZVModel<ZVShopModel>, public kit::Coding {
public:
    static const ZVFieldTable<ZVShopModel>& fieldTable();

    void encodeWithCoder(kit::KeyedArchiver& coder) const override;
    // Fills a plainly made record; the name goes through its trimming setter.
    void initWithCoder(kit::KeyedUnarchiver& coder) override;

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
