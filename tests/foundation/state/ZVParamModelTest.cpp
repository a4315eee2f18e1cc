/*
 * Checks ZVParamModel, which holds the user, the position, the date and the chosen city and
 * category paths. Setting a user seeds both paths from comma-separated texts of ids and names;
 * adding an item at a level cuts the path there and rebuilds its texts, which observers then hear.
 * The fixture gives each test its own model, records the announced names and installs a recording
 * map link, since choosing a city at level zero asks that link for a map. The last two tests use
 * the shared instance instead, one of them from several threads.
 */
#include "foundation/state/ZVParamModel.h"

#include "foundation/state/ZVMapLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Text = std::optional<std::string>;

// Stands in for the map component: records the offline maps asked for.
class RecordingMapLink : public ZVMapLink {
public:
    // Keeps the names in call order, so a test can check both which maps were asked for and how
    // often.
    void downloadCityMap(const std::string& cityName) override { requested.push_back(cityName); }
    std::shared_ptr<kit::LocationService> locatService() override { return nullptr; }
    std::vector<std::string> requested;
};

// Makes a new object on each call, so a comparison of pointers tells two cities with the same id
// apart.
std::shared_ptr<ZVCityModel> cityModel(std::int32_t id, std::string name) {
    auto model = std::make_shared<ZVCityModel>();
    model->cityid = id;
    model->cityname = std::move(name);
    return model;
}

std::shared_ptr<ZVCateModel> cate(std::int32_t id, std::string name) {
    auto model = std::make_shared<ZVCateModel>();
    model->cateid = id;
    model->setCatename(std::move(name));
    return model;
}

// An argument left out gives an absent path text, which the model treats differently from an empty
// one.
std::shared_ptr<ZVUserModel> user(Text cityIds, Text cityNames, Text cateIds = {}, Text cateNames = {},
                                  std::int32_t defaultCity = 0) {
    auto model = std::make_shared<ZVUserModel>();
    model->dispCityFullPath = std::move(cityIds);
    model->dispCityFullName = std::move(cityNames);
    model->dispCateFullPath = std::move(cateIds);
    model->dispCateFullName = std::move(cateNames);
    model->defaultCityIdForMap = defaultCity;
    return model;
}

// Flattens the path to pairs of id and name. The models are held by shared pointer, so comparing
// them directly would compare addresses.
std::vector<std::pair<std::int32_t, std::string>> cityPath(const ZVParamModel& param) {
    std::vector<std::pair<std::int32_t, std::string>> path;
    for (const auto& model : param.cityPathModels()) path.emplace_back(model->cityid, model->cityname);
    return path;
}

// Subscribes to both name texts before the test body runs, so the vectors hold what was announced
// since construction unless a test clears them.
class ZVParamModelTest : public ::testing::Test {
protected:
    ZVParamModelTest() {
        // Members are initialised before this body runs, so map_ already exists. The lambda holds
        // its own shared pointer to it.
        ZVMapLink::install([map = map_] { return map; });
        cityNames_ = param_.observeCityFullName([this](const Text& name) { announcedCityNames_.push_back(name); });
        cateNames_ = param_.observeCateFullName([this](const Text& name) { announcedCateNames_.push_back(name); });
    }
    // The link is installed through a static call and isn't tied to this fixture, so it is taken
    // out again here; otherwise the next test would find this test's map.
    ~ZVParamModelTest() override { ZVMapLink::install({}); }

    std::shared_ptr<RecordingMapLink> map_ = std::make_shared<RecordingMapLink>();
    ZVParamModel param_;
    std::vector<Text> announcedCityNames_;
    std::vector<Text> announcedCateNames_;
    // Declared after the vectors and param_, so the subscriptions are destroyed first. Their
    // callbacks write to the vectors through this and must be gone before the vectors are.
    kit::Subscription cityNames_;
    kit::Subscription cateNames_;
};

TEST_F(ZVParamModelTest, StartsBlank) {
    EXPECT_FALSE(param_.isLogin());
    EXPECT_EQ(param_.userLatitude(), 0);
    EXPECT_EQ(param_.userLongitude(), 0);
    EXPECT_EQ(param_.cityFullPath(), "") << "empty, not absent";
    EXPECT_EQ(param_.cateFullPath(), "");
    EXPECT_EQ(param_.cityFullName(), "");
    EXPECT_EQ(param_.cateFullName(), "");
    EXPECT_TRUE(param_.cityModels().empty());
    EXPECT_TRUE(param_.cateModels().empty());
    EXPECT_TRUE(param_.cityPathModels().empty());
    EXPECT_TRUE(param_.catePathModels().empty());
    ASSERT_EQ(param_.dateModels().size(), 3u);
    // Compares pointers: the current date is the first offered element itself, not a copy of it.
    EXPECT_EQ(param_.date(), param_.dateModels().front());
    EXPECT_EQ(param_.date()->dateid, 7);
    ASSERT_TRUE(param_.user());
    ASSERT_TRUE(param_.city());
    EXPECT_EQ(param_.city()->cityid, 0);
    EXPECT_FALSE(param_.requestData());
}

TEST_F(ZVParamModelTest, SignInSeedsTheSelectionFromTheUserWithoutAnnouncing) {
    // The ids and names are paired by position: "1,2" with "A,B" gives (1, A) and (2, B). The
    // final 9 is the user's default city, which sets the current city without being part of the
    // path.
    param_.setUser(user("1,2", "A,B", "10,20", "家政,保洁", 9));

    EXPECT_EQ(cityPath(param_), (std::vector<std::pair<std::int32_t, std::string>>{{1, "A"}, {2, "B"}}));
    EXPECT_EQ(param_.cityFullPath(), "1,2");
    EXPECT_EQ(param_.cityFullName(), "A,B");
    EXPECT_EQ(param_.cateFullPath(), "10,20");
    ASSERT_EQ(param_.catePathModels().size(), 2u);
    EXPECT_EQ(param_.catePathModels()[1]->cateid, 20);
    EXPECT_EQ(param_.catePathModels()[1]->catename(), "保洁");
    EXPECT_EQ(param_.catePathModels()[1]->pinyin(), "bao jie");
    EXPECT_EQ(param_.city()->cityid, 9);
    // Both names have changed, yet the observers stay silent: seeding from a user counts as a
    // silent set, unlike choosing an item.
    EXPECT_TRUE(announcedCityNames_.empty());
    EXPECT_TRUE(announcedCateNames_.empty());

    // This user has no category texts, so the first user's categories must go; keeping them would
    // mix two users' selections.
    param_.setUser(user("5", "C"));
    EXPECT_EQ(cityPath(param_), (std::vector<std::pair<std::int32_t, std::string>>{{5, "C"}}));
    EXPECT_TRUE(param_.catePathModels().empty());
    EXPECT_FALSE(param_.cateFullPath()) << "absent in the user, absent here";
}

TEST_F(ZVParamModelTest, ReadsPathTextsPartByPart) {
    // The ids set the length of the path and the names just fill in: a missing name becomes "", a
    // surplus one is dropped. An id is read from its leading digits, so "12abc" gives 12, " 7"
    // gives 7 and "x" gives 0. An absent text gives no entries, but an empty one counts as a
    // single empty part and gives one entry with id 0.
    const struct {
        Text ids;
        Text names;
        std::vector<std::pair<std::int32_t, std::string>> expected;
    } cases[] = {
        {std::nullopt, std::nullopt, {}},
        {"", "", {{0, ""}}},
        {"1,2,3", "A", {{1, "A"}, {2, ""}, {3, ""}}},  // fewer names than ids
        {"1,2", std::nullopt, {{1, ""}, {2, ""}}},
        {"12abc,x, 7", "a,b,c", {{12, "a"}, {0, "b"}, {7, "c"}}},
        {"1", "A,B", {{1, "A"}}},
    };
    for (const auto& c : cases) {
        param_.setUser(user(c.ids, c.names));
        EXPECT_EQ(cityPath(param_), c.expected) << c.ids.value_or("(absent)");
    }
}

TEST_F(ZVParamModelTest, ASecondSignInLeavesTheSharedCityListAlone) {
    const ZVParamModel::CityList cities = {cityModel(1, "北京"), cityModel(5, "上海")};
    param_.setUser(user("5", "上海", {}, {}, 5));
    param_.setCityModels(cities);
    // From here on the current city is the list's own element, not a copy. That sharing is what
    // makes the next sign-in delicate.
    ASSERT_EQ(param_.city(), cities[1]);

    param_.setIsLogin(false);
    // The new default id 1 has to go into a separate city object. Written into the current one, it
    // would turn the caller's entry for 上海 from id 5 into id 1.
    param_.setUser(user("1", "北京", {}, {}, 1));
    EXPECT_EQ(cities[1]->cityid, 5) << "the list's element keeps its id";
    EXPECT_EQ(param_.city()->cityid, 1);
    EXPECT_EQ(param_.city()->cityname, "上海") << "the rest of the current city stays until the list arrives";

    // With the list set again, id 1 matches the first element, and the mixture of new id and old
    // name is replaced by a real entry.
    param_.setCityModels(cities);
    EXPECT_EQ(param_.city(), cities[0]);
}

TEST_F(ZVParamModelTest, TheCityListRepointsTheCurrentCityToItsFirstTopLevelMatch) {
    // The default city 7 becomes the id that the list is searched for. The pointer is kept to see
    // whether the city gets replaced.
    param_.setUser(user({}, {}, {}, {}, 7));
    const auto before = param_.city();

    auto parent = cityModel(3, "parent");
    // Places id 7 below the parent alone, so the top level holds just 3 and 8 and has no match.
    parent->subcity = kit::Json::array({{{"cityid", 7}}});
    param_.setCityModels({parent, cityModel(8, "other")});
    EXPECT_EQ(param_.city(), before) << "children are not searched";

    const auto first = cityModel(7, "first");
    // Two entries carry id 7, and the one at the lower index wins.
    param_.setCityModels({cityModel(1, "x"), first, cityModel(7, "second")});
    EXPECT_EQ(param_.city(), first);
}

TEST_F(ZVParamModelTest, ChoosingACityCutsThePathAtItsLevel) {
    const auto cityA = cityModel(1, "A");
    const auto cityB = cityModel(2, "B");
    const auto cityC = cityModel(3, "C");
    const auto chosen = cityModel(9, "X");
    // The level is the number of entries kept in front of the new one: on the path 1,2,3, level 1
    // keeps the 1 and gives 1,9. A level outside the path, whether 7 or -1, keeps the whole path
    // and appends.
    const struct {
        std::int32_t level;
        std::vector<std::pair<std::int32_t, std::string>> expected;
        Text fullPath;
    } cases[] = {
        {1, {{1, "A"}, {9, "X"}}, "1,9"},
        {0, {{9, "X"}}, "9"},
        {2, {{1, "A"}, {2, "B"}, {9, "X"}}, "1,2,9"},
        {7, {{1, "A"}, {2, "B"}, {3, "C"}, {9, "X"}}, "1,2,3,9"},  // beyond the path: appended
        {-1, {{1, "A"}, {2, "B"}, {3, "C"}, {9, "X"}}, "1,2,3,9"},
    };
    for (const auto& c : cases) {
        // Each add changes the path, so it is restored for every case. The names are cleared after
        // that, which makes the expected count of one belong to the add alone.
        param_.setCityPathModels({cityA, cityB, cityC});
        announcedCityNames_.clear();
        param_.cityPathModelsAddObject(c.level, chosen);
        EXPECT_EQ(cityPath(param_), c.expected) << c.level;
        EXPECT_EQ(param_.cityFullPath(), c.fullPath) << c.level;
        ASSERT_EQ(announcedCityNames_.size(), 1u) << c.level;
        EXPECT_EQ(announcedCityNames_[0], param_.cityFullName());
    }
}

TEST_F(ZVParamModelTest, ACityAtLevelZeroBecomesTheCurrentCityAndAsksForItsMap) {
    // A deeper level comes first, to show that the request depends on level zero and not on the
    // add as such.
    param_.cityPathModelsAddObject(1, cityModel(2, "朝阳"));
    EXPECT_TRUE(map_->requested.empty());

    const auto beijing = cityModel(1, "北京");
    param_.cityPathModelsAddObject(0, beijing);
    EXPECT_EQ(param_.city(), beijing);
    EXPECT_EQ(map_->requested, std::vector<std::string>{"北京"});

    // Replaces the link by an empty provider. The city must still change, so the model can't
    // depend on a map being there.
    ZVMapLink::install({});
    param_.cityPathModelsAddObject(0, cityModel(3, "上海"));  // no component installed: nothing to ask
    EXPECT_EQ(param_.city()->cityname, "上海");
}

TEST_F(ZVParamModelTest, AMissingItemChangesNothing) {
    param_.setCityPathModels({cityModel(1, "A")});
    param_.setCatePathModels({cate(1, "家政")});
    // Cleared once both paths are set, so that the empty vectors at the end speak for the null
    // adds alone.
    announcedCityNames_.clear();
    announcedCateNames_.clear();

    param_.cityPathModelsAddObject(0, nullptr);
    param_.catePathModelsAddObject(0, nullptr);
    EXPECT_EQ(param_.cityPathModels().size(), 1u);
    EXPECT_EQ(param_.catePathModels().size(), 1u);
    EXPECT_TRUE(announcedCityNames_.empty());
    EXPECT_TRUE(announcedCateNames_.empty());
    EXPECT_TRUE(map_->requested.empty());
}

TEST_F(ZVParamModelTest, ChoosingACategoryRebuildsItsTextsOnly) {
    // Level 1 keeps 家政 and replaces 保洁, so the ids go from 1,2 to 1,3. No map is asked for, as
    // that belongs to cities.
    param_.setCatePathModels({cate(1, "家政"), cate(2, "保洁")});
    param_.catePathModelsAddObject(1, cate(3, "搬家"));
    EXPECT_EQ(param_.cateFullPath(), "1,3");
    EXPECT_EQ(param_.cateFullName(), "家政,搬家");
    EXPECT_EQ(announcedCateNames_.back(), "家政,搬家");
    EXPECT_TRUE(map_->requested.empty());

    // An empty path gives empty texts, not absent ones.
    param_.setCatePathModels({});
    EXPECT_EQ(param_.cateFullPath(), "");
    EXPECT_EQ(param_.cateFullName(), "");
}

TEST_F(ZVParamModelTest, CateFullPath2GivesTheFirstTwoLevels) {
    // Two parts or fewer come back as they are; a third is cut off, so "5,51,512" gives "5,51".
    // Absent stays absent and isn't turned into "".
    const struct {
        Text path;
        Text expected;
    } cases[] = {
        {"5", "5"},
        {"5,51", "5,51"},
        {"5,51,512", "5,51"},
        {"", ""},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        param_.setCateFullPath(c.path);
        EXPECT_EQ(param_.cateFullPath2(), c.expected) << c.path.value_or("(absent)");
    }
}

TEST_F(ZVParamModelTest, EverySetOfAnObservedFieldIsAnnounced) {
    std::vector<bool> toggles;
    std::vector<std::shared_ptr<ZVDateModel>> dates;
    // The returned subscription has to be held, since dropping it ends the calls. Both lambdas
    // capture local vectors by reference, so neither may be called after this test returns.
    auto toggleSubscription = param_.observeRequestData([&](bool value) { toggles.push_back(value); });
    auto dateSubscription = param_.observeDate([&](const auto& date) { dates.push_back(date); });

    // The flag starts false, so two flips announce true and then false. Observers get the new
    // value, and the field ends where it began.
    param_.setRequestData(!param_.requestData());
    param_.setRequestData(!param_.requestData());
    EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
    EXPECT_FALSE(param_.requestData());

    const auto range = param_.dateModels()[2];
    param_.setDate(range);
    param_.setDate(range);
    EXPECT_EQ(dates.size(), 2u) << "a repeated value is announced too";
    EXPECT_EQ(param_.date(), range);

    param_.setCityFullName("A");
    param_.setCityFullName("A");
    EXPECT_EQ(announcedCityNames_, (std::vector<Text>{"A", "A"}));

    toggleSubscription.reset();
    param_.setRequestData(true);
    EXPECT_EQ(toggles.size(), 2u) << "a dropped subscription hears nothing";
}

TEST(ZVParamModelSharedTest, IsOneInstanceUntilReset) {
    // Holding this pointer keeps the old instance alive through the reset, so the new one can't
    // reuse its address and the comparison of pointers stays meaningful.
    const auto shared = ZVParamModel::sharedParamModel();
    EXPECT_EQ(ZVParamModel::sharedParamModel(), shared);
    shared->setIsLogin(true);
    ZVParamModel::resetSharedParamModelForTests();
    const auto fresh = ZVParamModel::sharedParamModel();
    EXPECT_NE(fresh, shared);
    EXPECT_FALSE(fresh->isLogin());
    ZVParamModel::resetSharedParamModelForTests();
}

TEST(ZVParamModelConcurrencyTest, OtherThreadsReadTheUserAndPositionWhileTheyChange) {
    // Starts without an instance, so the threads below may race to create it; the check at the end
    // then proves that they all got the same one.
    ZVParamModel::resetSharedParamModelForTests();
    // Sized before the threads start and never resized, so each thread can write its own element
    // without a lock. The elements are read here after the join.
    std::vector<std::shared_ptr<ZVParamModel>> seen(4);
    std::vector<std::thread> readers;
    std::atomic<bool> stop{false};
    std::atomic<int> badReads{0};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        readers.emplace_back([&, i] {
            seen[i] = ZVParamModel::sharedParamModel();
            while (!stop.load()) {
                const auto current = seen[i]->user();
                // Accepts the three names that can be seen: the initial empty one and the two the
                // writer alternates. A null user or another text would mean a torn or missing
                // value.
                if (!current || (current->username != "" && current->username != "a" && current->username != "b")) {
                    ++badReads;
                }
                const double latitude = seen[i]->userLatitude();
                // Checked on its own and not against the username: the writer sets user and
                // latitude in separate calls, so a reader may see a new user with the old
                // latitude.
                if (latitude != 0 && latitude != 1.5 && latitude != 2.5) ++badReads;
                (void)seen[i]->userLongitude();
            }
        });
    }
    const auto param = ZVParamModel::sharedParamModel();
    for (int round = 0; round < 500; ++round) {
        // Builds a new user on each round and hands it over complete, so the object a reader holds
        // isn't changed under it. Even rounds give "b" with 2.5, odd ones "a" with 1.5.
        auto next = std::make_shared<ZVUserModel>();
        next->username = round % 2 ? "a" : "b";
        param->setUser(std::move(next));
        param->setUserLatitude(round % 2 ? 1.5 : 2.5);
        param->setUserLongitude(round);
    }
    // Must come before the joins, as the readers loop until they see it.
    stop = true;
    for (auto& reader : readers) reader.join();
    for (const auto& instance : seen) EXPECT_EQ(instance, param) << "made once";
    EXPECT_EQ(badReads.load(), 0);
    ZVParamModel::resetSharedParamModelForTests();
}

}  // namespace
