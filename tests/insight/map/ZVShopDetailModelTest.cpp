/*
 * Runs a shop detail through the keyed archiver and back, and compares the result with the JSON it
 * was built from. The detail's archive also holds the plain shop's fields, so either model can be
 * read from it. Reading is lenient about absent keys but strict about kinds: one value of the
 * wrong kind makes the whole unarchiving fail.
 */
#include "insight/map/ZVShopDetailModel.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kit::Json;

// A detail record as the shop-detail reply sends it.
const Json kDetail = Json::parse(R"({
    "userName": "顺达保洁服务部", "userId": 41000000074, "enterpriseId": 5200000002, "userType": 1,
    "latitude": 39.915119, "longitude": 116.403963, "dispCityFullPath": "1,1103", "dispCateFullPath": "8601,86011",
    "corpName": "北京顺达家政服务有限公司", "joinDate": "2015-03-16", "chargeTimes": 4, "infoTotalPv": 10240,
    "vipYears": 3, "resumeCount": 0, "dispCityId": 1103, "dispCateId": 86011, "depth": "1",
    "infos": [{"title": "保洁清洗，明码标价", "infoPv": 1024, "promotionType": "精准"}], "offsetRowKey": "",
    "isLocated": true})");

TEST(ZVShopDetailModelTest, AnArchivedDetailKeepsTheShopsFieldsAndItsOwn) {
    const auto detail = ZVShopDetailModel::modelWithDic(kDetail);
    const std::string data = kit::KeyedArchiver::archivedDataWithRootObject(*detail);
    const auto copy = kit::KeyedUnarchiver::unarchiveObjectWithData<ZVShopDetailModel>(data);
    ASSERT_TRUE(copy);
    Json expected = kDetail;
    // The reply has no isChecked, but the model writes one out, so it must be added for the
    // objects to be equal.
    expected["isChecked"] = false;
    expected["isLocated"] = false;  // the flags are not archived
    EXPECT_EQ(copy->modelToJSONObject(), expected);

    // The same archive read as a shop record gives the shop's part.
    const auto shop = kit::KeyedUnarchiver::unarchiveObjectWithData<ZVShopModel>(data);
    ASSERT_TRUE(shop);
    // This id needs more than 32 bits, so a narrower field on either side would show here.
    EXPECT_EQ(shop->userId, 41000000074);
    EXPECT_EQ(shop->dispCateFullPath, "8601,86011");
}

TEST(ZVShopDetailModelTest, MissingKeysReadEmptyAndAKeyOfAnotherKindRefusesTheArchive) {
    // A shop record's archive holds none of the detail's keys.
    const auto shop = ZVShopModel::modelWithDic(kDetail);
    kit::KeyedArchiver archiver;
    shop->encodeWithCoder(archiver);
    const auto detail = kit::KeyedUnarchiver::unarchiveObjectWithData<ZVShopDetailModel>(archiver.encodedData());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->userName(), "顺达保洁服务部");
    EXPECT_EQ(detail->corpName, "");
    EXPECT_FALSE(detail->joinDate.has_value());
    EXPECT_EQ(detail->vipYears, 0);
    EXPECT_EQ(detail->infos, Json::array());

    for (const auto& [key, value] : {std::pair<const char*, Json>{"vipYears", "3"}, {"infos", "[]"},
                                     {"corpName", Json::array()}, {"userType", 1.0}}) {
        // A fresh archive for each pair keeps the mismatch to one key. The wrong value is encoded
        // after the good ones and takes the place of the one under that key; for userType even 1.0
        // is refused where 1 was stored.
        kit::KeyedArchiver mismatched;
        ZVShopDetailModel::modelWithDic(kDetail)->encodeWithCoder(mismatched);
        mismatched.encodeObject(value, key);
        EXPECT_FALSE(kit::KeyedUnarchiver::unarchiveObjectWithData<ZVShopDetailModel>(mismatched.encodedData()))
            << key;
    }
}

}  // namespace
