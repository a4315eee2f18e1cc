/*
 * Checks that ZVShopModel can be filled from a JSON reply and survive a round trip through an
 * archive. Both ways in trim the name through its setter, but they treat types differently: a
 * reply converts a numeric text to a number, while an archive with a value of another kind is
 * refused as a whole. The two flags don't survive archiving.
 */
#include "foundation/state/ZVShopModel.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kit::Json;

TEST(ZVShopModelTest, ARowOfThePeersReplyFillsTheShop) {
    // enterpriseId arrives as a text and still ends up as a number. corpName has no counterpart in
    // the shop and is ignored.
    const auto shop = ZVShopModel::modelWithDic(Json::parse(R"({
        "userName": " \t顺达保洁服务部\t ", "userId": 41000000074, "enterpriseId": "5200000002",
        "userType": 2, "latitude": 39.915119, "longitude": 116.403963, "dispCityFullPath": "1,1103",
        "dispCateFullPath": "8601,86011", "isLocated": true, "corpName": "not a shop field"})"));
    EXPECT_EQ(shop->userName(), "顺达保洁服务部");
    EXPECT_EQ(shop->userId, 41000000074);  // beyond 32 bits
    EXPECT_EQ(shop->enterpriseId, 5200000002);
    EXPECT_EQ(shop->userType, 2);
    EXPECT_DOUBLE_EQ(shop->latitude, 39.915119);
    EXPECT_DOUBLE_EQ(shop->longitude, 116.403963);
    EXPECT_EQ(shop->dispCityFullPath, "1,1103");
    EXPECT_EQ(shop->dispCateFullPath, "8601,86011");
    EXPECT_TRUE(shop->isLocated);
    EXPECT_FALSE(shop->isChecked);
}

TEST(ZVShopModelTest, MissingPathsStayAbsentAndTheNameIsTrimmedOnEverySet) {
    const auto shop = ZVShopModel::modelWithDic(Json::parse(R"({"userId": 7})"));
    EXPECT_FALSE(shop->dispCityFullPath.has_value());
    EXPECT_FALSE(shop->dispCateFullPath.has_value());
    // Trimming must know Unicode spaces: the one in front is U+3000, which takes several bytes in
    // UTF-8, so a check for ASCII spaces would leave it in.
    shop->setUserName("　优家开锁 ");  // an ideographic space in front
    EXPECT_EQ(shop->userName(), "优家开锁");
}

TEST(ZVShopModelTest, AnArchivedShopReadsBackWithoutItsFlags) {
    // Both flags are true here, so finding them false in the copy shows that they weren't carried
    // over.
    const auto shop = ZVShopModel::modelWithDic(Json::parse(R"({
        "userName": "顺达保洁服务部", "userId": 41000000074, "enterpriseId": 5200000002, "userType": 2,
        "latitude": 39.915119, "longitude": 116.403963, "dispCityFullPath": "1,1103", "isChecked": true,
        "isLocated": true})"));
    const std::string data = kit::KeyedArchiver::archivedDataWithRootObject(*shop);
    const auto copy = kit::KeyedUnarchiver::unarchiveObjectWithData<ZVShopModel>(data);
    ASSERT_TRUE(copy);
    // Comparing the whole object also catches extra keys. The absent category path has no key in
    // the expected JSON, as absent values aren't written out.
    EXPECT_EQ(copy->modelToJSONObject(),
              Json::parse(R"({"userName": "顺达保洁服务部", "userId": 41000000074, "enterpriseId": 5200000002,
                  "userType": 2, "latitude": 39.915119, "longitude": 116.403963, "dispCityFullPath": "1,1103",
                  "isChecked": false, "isLocated": false})"));
    EXPECT_FALSE(copy->dispCateFullPath.has_value());  // nil comes back nil
}

TEST(ZVShopModelTest, AnArchiveIsReadThroughTheNameSetterAndRefusedOnAValueOfAnotherKind) {
    ZVShopModel shop;
    shop.userId = 7;
    kit::KeyedArchiver archiver;
    shop.encodeWithCoder(archiver);
    // Encoding again under the same key replaces the entry from encodeWithCoder. That puts an
    // untrimmed name into the archive, which setUserName itself would never let through.
    archiver.encodeObject(Json(" \t优家开锁 "), "userName");
    const auto trimmed = kit::KeyedUnarchiver::unarchiveObjectWithData<ZVShopModel>(archiver.encodedData());
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->userName(), "优家开锁");
    EXPECT_EQ(trimmed->userId, 7);

    // A reply would convert the text; an archive holds the kind it was written with.
    archiver.encodeObject(Json("41000000074"), "userId");
    // One unfit entry is enough for a null result; no shop with the remaining fields is returned.
    EXPECT_FALSE(kit::KeyedUnarchiver::unarchiveObjectWithData<ZVShopModel>(archiver.encodedData()));
}

}  // namespace
