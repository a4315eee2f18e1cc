#include "foundation/state/ZVShopModel.h"

#include <gtest/gtest.h>

namespace {

using kit::Json;

TEST(ZVShopModelTest, ARowOfThePeersReplyFillsTheShop) {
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
    shop->setUserName("　优家开锁 ");  // an ideographic space in front
    EXPECT_EQ(shop->userName(), "优家开锁");
}

}  // namespace
