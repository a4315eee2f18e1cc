/*
 * Maps a shop to and from reply JSON through its field table, and to and from a keyed archive
 * through the coder methods. The two routes list their fields separately, so a new field must be
 * added to each one that should carry it.
 */
#include "foundation/state/ZVShopModel.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Text.h"

const ZVFieldTable<ZVShopModel>& ZVShopModel::fieldTable() {
    using M = ZVShopModel;
    // The name is declared through its getter and setter so that names from replies are trimmed
    // too.
    static const ZVFieldTable<M> table{
        {"userName", &M::userName, &M::setUserName},
        {"userId", &M::userId},
        {"enterpriseId", &M::enterpriseId},
        {"userType", &M::userType},
        {"latitude", &M::latitude},
        {"longitude", &M::longitude},
        {"dispCityFullPath", &M::dispCityFullPath},
        {"dispCateFullPath", &M::dispCateFullPath},
        {"isChecked", &M::isChecked},
        {"isLocated", &M::isLocated},
    };
    return table;
}

void ZVShopModel::setUserName(std::string userName) { userName_ = kit::trimWhitespace(userName); }

void ZVShopModel::encodeWithCoder(kit::KeyedArchiver& coder) const {
    coder.encodeObject(userName_, "userName");
    coder.encodeInt64(userId, "userId");
    coder.encodeInt64(enterpriseId, "enterpriseId");
    coder.encodeInt32(userType, "userType");
    coder.encodeDouble(latitude, "latitude");
    coder.encodeDouble(longitude, "longitude");
    coder.encodeObject(dispCityFullPath, "dispCityFullPath");
    coder.encodeObject(dispCateFullPath, "dispCateFullPath");
}

// Keys and number widths must match encodeWithCoder. An absent name becomes empty, while an absent
// path text stays absent. The flags are not touched, so a reused record would keep its old ones.
void ZVShopModel::initWithCoder(kit::KeyedUnarchiver& coder) {
    setUserName(coder.decodeString("userName").value_or(""));
    userId = coder.decodeInt64("userId");
    enterpriseId = coder.decodeInt64("enterpriseId");
    userType = coder.decodeInt32("userType");
    latitude = coder.decodeDouble("latitude");
    longitude = coder.decodeDouble("longitude");
    dispCityFullPath = coder.decodeString("dispCityFullPath");
    dispCateFullPath = coder.decodeString("dispCateFullPath");
}
