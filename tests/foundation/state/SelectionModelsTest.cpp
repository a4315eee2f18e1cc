/*
 * Checks how the city, category, date and user models are built from JSON records and how the
 * lists are sorted. Records go through modelWithDic, which converts between numbers and text where
 * a field needs it and keeps child lists as raw JSON. The sorting tests compare shared pointers or
 * derived keys, so they show both the order and whether the same objects come back.
 */
#include "foundation/state/ZVCateModel.h"
#include "foundation/state/ZVCityModel.h"
#include "foundation/state/ZVDateModel.h"
#include "foundation/state/ZVUserModel.h"
#include "platform/core/Text.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The parse result is dereferenced unchecked, so the text has to be valid JSON.
kit::Json json(const char* text) { return *kit::parseJson(text); }

std::vector<std::string> categoryNames() {
    // A file that cannot be opened yields an empty list; the sorting test's minimum of 100 names
    // catches that.
    std::ifstream in(zova::test::sourceRoot() / "tests/data/category-names.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) names.push_back(line);
    }
    return names;
}

std::shared_ptr<ZVCityModel> city(std::int32_t id, std::string name = {}) {
    auto model = std::make_shared<ZVCityModel>();
    model->cityid = id;
    model->cityname = std::move(name);
    return model;
}

TEST(ZVCityModelTest, TakesTheRecordKeysAndKeepsChildrenAsRecords) {
    const auto model = ZVCityModel::modelWithDic(json(R"({
        "cityid": 1, "cityname": "北京", "depth": 0, "lat": 39.9, "lon": 116.4, "pinyin": "x",
        "subcity": [{"cityid": 11, "cityname": "朝阳", "depth": 1}]
    })"));
    EXPECT_EQ(model->cityid, 1);
    EXPECT_EQ(model->cityname, "北京");
    EXPECT_DOUBLE_EQ(model->lat, 39.9);
    EXPECT_DOUBLE_EQ(model->lon, 116.4);
    ASSERT_EQ(model->subcity.size(), 1u);
    // Children stay JSON and are read by key; they are not turned into ZVCityModel objects.
    EXPECT_EQ(model->subcity[0]["cityname"], "朝阳");

    const auto leaf = ZVCityModel::modelWithDic(json(R"({"cityid": 2})"));
    EXPECT_TRUE(leaf->subcity.is_array());
    EXPECT_TRUE(leaf->subcity.empty()) << "no child list counts as empty";
    EXPECT_TRUE(ZVCityModel().subcity.empty());
}

TEST(ZVCityModelTest, SortsByIdIntoANewListOfTheSameModels) {
    const ZVCityModel::List cities = {city(3, "c"), city(1, "a"), city(2, "b"), city(1, "a2")};
    const auto sorted = ZVCityModel::sortByCityId(cities);
    ASSERT_EQ(sorted.size(), 4u);
    // This compares shared pointers, so it passes only for the very same object, not for a copy
    // with equal fields. The two cities with id 1 keep their input order, "a" before "a2".
    EXPECT_EQ(sorted[0], cities[1]);
    EXPECT_EQ(sorted[1], cities[3]) << "equal ids keep their order";
    EXPECT_EQ(sorted[2], cities[2]);
    EXPECT_EQ(sorted[3], cities[0]);
    EXPECT_EQ(cities[0]->cityid, 3) << "the input list stays as it was";
}

TEST(ZVCateModelTest, DerivesItsSortKeyFromItsName) {
    // Chinese characters become syllables separated by spaces, while a run of Latin letters or
    // digits stays whole with its case: "4S店" gives "4S dian", not "4 S dian".
    const struct {
        const char* name;
        const char* pinyin;
    } cases[] = {
        {"家政", "jia zheng"},
        {"全职招聘", "quan zhi zhao pin"},
        {"KTV", "KTV"},
        {"Beijing", "Beijing"},
        {"4S店", "4S dian"},
        {"", ""},
    };
    for (const auto& c : cases) {
        ZVCateModel model;
        model.setCatename(c.name);
        EXPECT_EQ(model.pinyin(), c.pinyin) << c.name;
        EXPECT_EQ(model.catename(), c.name);
    }

    const auto fromRecord = ZVCateModel::modelWithDic(
        json(R"({"cateid": "7", "catename": "搬家", "depth": 1, "subcate": [{"cateid": 70}]})"));
    // The record holds the text "7", and the model turns it into a number.
    EXPECT_EQ(fromRecord->cateid, 7);
    // The key is there without a separate call, so loading a record derives it just as setCatename
    // does.
    EXPECT_EQ(fromRecord->pinyin(), "ban jia");
    EXPECT_EQ(fromRecord->depth, 1);
    EXPECT_EQ(fromRecord->subcate.size(), 1u);
}

TEST(ZVCateModelTest, SortsRealCategoryNamesByTheirKeys) {
    ZVCateModel::List categories;
    for (const auto& name : categoryNames()) {
        categories.push_back(ZVCateModel::modelWithDic({{"catename", name}}));
    }
    ASSERT_GE(categories.size(), 100u);

    const auto sorted = ZVCateModel::sortByCateName(categories);
    ASSERT_EQ(sorted.size(), categories.size());
    // Starts at 1 because each key is compared with the one before it. The comparison is by UTF-16
    // code unit, not by locale, and equal keys may stand side by side.
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        EXPECT_LE(kit::toUtf16(sorted[i - 1]->pinyin()), kit::toUtf16(sorted[i]->pinyin()))
            << sorted[i - 1]->catename() << " / " << sorted[i]->catename();
    }
    // Digits and upper case sort before lower case.
    EXPECT_EQ(sorted[0]->catename(), "4S店");
    // The first characters decide the order here: '4' is 0x34, 'I' 0x49, 'K' 0x4B and the 'b' of
    // "ban" 0x62.
    EXPECT_EQ(sorted[1]->catename(), "IT培训");
    EXPECT_EQ(sorted[2]->catename(), "KTV");
    EXPECT_EQ(sorted[3]->catename(), "办公用品");
}

TEST(ZVDateModelTest, OffersTheSameThreeRangesOnEveryRead) {
    ZVDateModel model;
    const auto first = model.dateModels();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0]->dateid, 7);
    EXPECT_EQ(first[0]->datename, "最近7天");
    EXPECT_EQ(first[1]->dateid, 30);
    EXPECT_EQ(first[1]->datename, "最近30天");
    EXPECT_EQ(first[2]->dateid, 90);
    EXPECT_EQ(first[2]->datename, "最近90天");
    // Comparing the lists compares pointers, so building new models with equal values on each read
    // would fail.
    EXPECT_EQ(model.dateModels(), first) << "the same objects";
}

TEST(ZVUserModelTest, ReadsTheSignInReplyAndKeepsAbsentPathTextsAbsent) {
    const auto user = ZVUserModel::modelWithDic(json(R"({
        "id": 5, "userId": 10086, "username": "zhang", "productLine": "100002", "isAgency": 0,
        "dispCityFullPath": "1,2", "dispCityFullName": "", "longtitude": "116.4",
        "interfaceCtrl": {"hy_qd": 1, "zp_zx": 0}, "extra": "ignored"
    })"));
    // Conversion goes both ways: the numbers 5 and 10086 become text, while the text "100002"
    // becomes a number.
    EXPECT_EQ(user->ID, "5");
    EXPECT_EQ(user->userId, "10086");
    EXPECT_EQ(user->productLine, 100002);
    EXPECT_EQ(user->dispCityFullPath, "1,2");
    // An empty text in the reply is kept as present but empty, unlike the two category fields
    // below, whose keys are missing and which hold no value at all.
    EXPECT_EQ(user->dispCityFullName, "");
    EXPECT_FALSE(user->dispCateFullPath);
    EXPECT_FALSE(user->dispCateFullName);
    EXPECT_EQ(user->longtitude, "116.4");
    EXPECT_EQ(user->interfaceCtrl["hy_qd"], 1);
}

}  // namespace
