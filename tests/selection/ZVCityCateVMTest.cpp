/*
 * Feeds hand-made payloads straight to the loader's parse methods and checks the lists, letters
 * and sections that result, with no network. A parse stores its list in the shared loader and
 * queues the callback on the main queue, so the helpers run the loop until idle before they return
 * what was received. The order depends on the signed-in user: the agency flag decides whether
 * there is a hot section, and the product line decides how categories are sorted. The fixture
 * therefore resets both shared objects around each test.
 */
#include "selection/ZVCityCateVM.h"

#include "foundation/state/ZVParamModel.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kit::Json;
using Names = std::vector<std::string>;

Json cityRecord(int id, const std::string& name) { return Json{{"cityid", id}, {"cityname", name}}; }

// Takes a list of pairs rather than a map because input order and repeated names matter to the
// tests.
Json cityPayload(const std::vector<std::pair<int, std::string>>& cities) {
    Json list = Json::array();
    for (const auto& [id, name] : cities) list.push_back(cityRecord(id, name));
    return Json{{"list", list}, {"cacheVersion", "1"}};
}

Json catePayload(const Names& names) {
    Json list = Json::array();
    int id = 1;
    for (const auto& name : names) list.push_back(Json{{"cateid", id++}, {"catename", name}});
    return Json{{"list", list}};
}

Names namesOf(const ZVCityModel::List& cities) {
    Names names;
    for (const auto& city : cities) names.push_back(city->cityname);
    return names;
}

Names namesOf(const ZVCateModel::List& categories) {
    Names names;
    for (const auto& category : categories) names.push_back(category->catename());
    return names;
}

std::vector<Names> sectionNames(const ZVCityCateVM::CitySections& sections) {
    std::vector<Names> names;
    for (const auto& section : sections) names.push_back(namesOf(section));
    return names;
}

class ZVCityCateVMTest : public zova::test::RuntimeTest {
protected:
    // The user is set last, since resetting the parameter model would drop it. Tests may sign in
    // again later: the loader follows the user current at the parse, not the one at its creation.
    ZVCityCateVMTest() {
        ZVParamModel::resetSharedParamModelForTests();
        ZVCityCateVM::resetSharedCityCateVMForTests();
        vm_ = ZVCityCateVM::sharedCityCateVM();
        signIn(100001, 0);
    }
    // This body runs before the base class is torn down, so the shared objects are released while
    // the test runtime still exists.
    ~ZVCityCateVMTest() override {
        ZVCityCateVM::resetSharedCityCateVMForTests();
        ZVParamModel::resetSharedParamModelForTests();
    }

    static void signIn(int productLine, int isAgency) {
        ZVParamModel::sharedParamModel()->setUser(
            ZVUserModel::modelWithDic(Json{{"productLine", productLine}, {"isAgency", isAgency}}));
    }

    // Parses a city payload and returns the list the callback received.
    ZVCityCateVM::CityList loadCities(const Json& payload) {
        std::optional<ZVCityCateVM::CityList> received;
        vm_->getCityModels(payload, [&](const ZVCityCateVM::CityList& cities) { received = cities; });
        EXPECT_FALSE(received) << "the callback runs later, on the main queue";
        env_.runUntilIdle();
        EXPECT_TRUE(received);
        // The fallback lets a test go on with an empty list after the failed expectation, instead
        // of reading an empty optional.
        return received.value_or(ZVCityCateVM::CityList());
    }

    Names loadCategories(const Names& names) {
        std::optional<ZVCityCateVM::CateList> received;
        vm_->getCateModels(catePayload(names), [&](const ZVCityCateVM::CateList& list) { received = list; });
        env_.runUntilIdle();
        EXPECT_TRUE(received);
        return namesOf(received.value_or(ZVCityCateVM::CateList()));
    }

    std::shared_ptr<ZVCityCateVM> vm_;
};

TEST_F(ZVCityCateVMTest, SharedLoaderStartsWithEmptyListsAndNoFullSections) {
    EXPECT_EQ(ZVCityCateVM::sharedCityCateVM(), vm_);
    EXPECT_TRUE(vm_->cityModels().empty());
    EXPECT_TRUE(vm_->sortedCityArray().empty());
    EXPECT_TRUE(vm_->cityLetterArray().empty());
    // The full lists are null until a full city list is parsed, whereas the user's own lists start
    // out empty.
    EXPECT_FALSE(vm_->sortedFullCityArray());
    EXPECT_FALSE(vm_->cityFullLetterArray());
}

// One row per ordering rule of the city sections, for a non-agency user.
TEST_F(ZVCityCateVMTest, OrdersCitiesIntoHotAndLetterSections) {
    // In the polyphonic row the Z section is first sorted by key as 重庆 (ZQ), 长沙 (ZS), 郑州 (ZZ). The
    // first two are then appended to C after 成都 and 常州 in that same order, not sorted in. The hot
    // section leads for this user even when it has no cities.
    const struct {
        const char* name;
        std::vector<std::pair<int, std::string>> cities;
        Names letters;
        std::vector<Names> sections;
    } rows[] = {
        {"hot cities by id, in no letter section",
         {{3, "广州"}, {1, "北京"}, {10, "杭州"}, {4, "深圳"}, {2, "上海"}},
         {"热门", "H"},
         {{"北京", "上海", "广州", "深圳"}, {"杭州"}}},
        {"the joined Macau name is left out, the plain one sorted",
         {{20, "澳门|澳門"}, {21, "澳门"}, {10, "杭州"}},
         {"热门", "A", "H"},
         {{}, {"澳门"}, {"杭州"}}},
        {"polyphonic cities move from Z to the end of C",
         {{30, "长沙"}, {31, "成都"}, {32, "郑州"}, {33, "重庆"}, {34, "常州"}},
         {"热门", "C", "Z"},
         {{}, {"成都", "常州", "重庆", "长沙"}, {"郑州"}}},
        {"without a C section they stay",
         {{30, "长沙"}, {10, "杭州"}},
         {"热门", "H", "Z"},
         {{}, {"杭州"}, {"长沙"}}},
        {"an emptied last section stays with its letter",
         {{31, "成都"}, {35, "长治"}, {36, "长葛"}, {37, "长春"}},
         {"热门", "C", "Z"},
         {{}, {"成都", "长春", "长葛", "长治"}, {}}},
        {"a name twice: the later city twice", {{10, "杭州"}, {11, "杭州"}}, {"热门", "H"}, {{}, {"杭州", "杭州"}}},
        {"an empty list", {}, {"热门"}, {{}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto cities = loadCities(cityPayload(row.cities));
        // The received list keeps all records, also those the sections drop, such as the joined
        // Macau name.
        EXPECT_EQ(cities.size(), row.cities.size());
        EXPECT_EQ(vm_->cityLetterArray(), row.letters);
        EXPECT_EQ(sectionNames(vm_->sortedCityArray()), row.sections);
    }
    // The twice-named city: the section holds the later record both times.
    loadCities(cityPayload({{10, "杭州"}, {11, "杭州"}}));
    // The rows above compare names only; the ids show that record 11 has taken the place of 10 as
    // well.
    EXPECT_EQ(vm_->sortedCityArray()[1][0]->cityid, 11);
    EXPECT_EQ(vm_->sortedCityArray()[1][1]->cityid, 11);
}

TEST_F(ZVCityCateVMTest, AgencyUserGetsNoHotSection) {
    signIn(100001, 1);
    loadCities(cityPayload({{1, "北京"}, {10, "杭州"}, {31, "成都"}}));
    // 北京 gets neither a hot section nor a letter B: it is missing from the agency user's sections
    // altogether.
    EXPECT_EQ(vm_->cityLetterArray(), (Names{"C", "H"}));
    EXPECT_EQ(sectionNames(vm_->sortedCityArray()), (std::vector<Names>{{"成都"}, {"杭州"}}));
}

TEST_F(ZVCityCateVMTest, CityNameWithBlanksKeepsItsCity) {
    // Sorting trims names, so the sorted text 杭州 no longer equals the record's name with its
    // blanks. The section must still lead back to city 10.
    loadCities(cityPayload({{10, " 杭州 "}}));
    ASSERT_EQ(vm_->sortedCityArray().size(), 2u);
    ASSERT_EQ(vm_->sortedCityArray()[1].size(), 1u);
    EXPECT_EQ(vm_->sortedCityArray()[1][0]->cityid, 10);
}

TEST_F(ZVCityCateVMTest, SkipsElementsThatAreNotRecordsAndEmptiesOnAPayloadThatIsNoObject) {
    Json payload = cityPayload({{10, "杭州"}});
    payload["list"].push_back("上海");
    payload["list"].push_back(7);
    EXPECT_EQ(namesOf(loadCities(payload)), (Names{"杭州"}));

    // A payload that is no object: an empty list, the sections of the last list stay.
    EXPECT_TRUE(loadCities(Json::array({cityRecord(1, "北京")})).empty());
    // The callback still runs for such a payload, and the list is cleared; only the sections are
    // left over from the parse before.
    EXPECT_TRUE(vm_->cityModels().empty());
    EXPECT_EQ(sectionNames(vm_->sortedCityArray()), (std::vector<Names>{{}, {"杭州"}}));
}

TEST_F(ZVCityCateVMTest, FullCityListHasItsOwnSections) {
    std::optional<ZVCityCateVM::CityList> received;
    vm_->getFullCityModels(cityPayload({{1, "北京"}, {31, "成都"}}),
                           [&](const ZVCityCateVM::CityList& list) { received = list; });
    env_.runUntilIdle();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->size(), 2u);
    ASSERT_TRUE(vm_->cityFullLetterArray());
    EXPECT_EQ(*vm_->cityFullLetterArray(), (Names{"热门", "C"}));
    EXPECT_EQ(sectionNames(*vm_->sortedFullCityArray()), (std::vector<Names>{{"北京"}, {"成都"}}));
    EXPECT_TRUE(vm_->sortedCityArray().empty());
}

TEST_F(ZVCityCateVMTest, OrdersCategoriesByProductLine) {
    // The recruitment rows (100002) fit one walk that moves 全职招聘 to index 0 and 兼职招聘 to index 1 as
    // each is met. In the first row 兼职招聘 goes to index 1, then 全职招聘 goes to the front and pushes
    // it to index 2. The other names are not sorted. The last row, for 100001, is ordered by
    // pinyin instead.
    const struct {
        int productLine;
        Names input;
        Names ordered;
    } rows[] = {
        {100002, {"兼职招聘", "其他", "全职招聘"}, {"全职招聘", "其他", "兼职招聘"}},
        {100002, {"其他", "全职招聘"}, {"全职招聘", "其他"}},
        {100002, {"全职招聘", "兼职招聘", "实习招聘"}, {"全职招聘", "兼职招聘", "实习招聘"}},
        {100002, {"全职招聘", "兼职招聘", "全职招聘"}, {"全职招聘", "全职招聘", "兼职招聘"}},
        {100001, {"装修建材", "家政服务", "Auto", "餐饮美食"}, {"Auto", "餐饮美食", "家政服务", "装修建材"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.productLine);
        signIn(row.productLine, 0);
        EXPECT_EQ(loadCategories(row.input), row.ordered);
    }
}

TEST_F(ZVCityCateVMTest, CallbacksQueuedBeforeALaterParseReceiveTheLaterList) {
    std::vector<Names> received;
    const auto keep = [&](const ZVCityCateVM::CityList& list) { received.push_back(namesOf(list)); };
    // Neither callback runs before the loop does, and by then the second parse has replaced the
    // stored list. A callback is handed the list as it is when it runs, so the first one never
    // sees 杭州.
    vm_->getCityModels(cityPayload({{10, "杭州"}}), keep);
    vm_->getCityModels(cityPayload({{31, "成都"}, {32, "郑州"}}), keep);
    EXPECT_TRUE(received.empty());
    env_.runUntilIdle();
    EXPECT_EQ(received, (std::vector<Names>{{"成都", "郑州"}, {"成都", "郑州"}}));
}

TEST(ZVCityCateVMNamesTest, KnowsThePolyphonicCities) {
    for (const char* name : {"长春", "长葛", "重庆", "长沙", "长治"}) EXPECT_TRUE(ZVCityCateVM::isMutablePinyinCity(name));
    // Only whole names match: neither the bare character 长 nor the longer 长沙市 counts.
    for (const char* name : {"成都", "长", "长沙市", ""}) EXPECT_FALSE(ZVCityCateVM::isMutablePinyinCity(name));
}

}  // namespace
