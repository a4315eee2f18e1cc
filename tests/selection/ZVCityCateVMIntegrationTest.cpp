/*
 * Runs the city and category loader against the in-process sandbox, from sign-in through request,
 * reply and parse to the callback. A successful load fills the loader's lists and sections and
 * keeps the list's version in the user defaults, which a later request sends back. The tests share
 * one pattern: sign in, start a load, pump the run loop until the callback has run, then settle so
 * that late work cannot leak into the checks. Signing in comes first because the user's product
 * line decides which categories are returned.
 */
#include "selection/ZVCityCateVM.h"

#include "foundation/network/RequestMaker.h"
#include "platform/core/Runtime.h"
#include "platform/core/UserDefaults.h"
#include "tests/selection/SelectionSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace {

using kit::Json;
using zova::test::SelectionSession;

std::vector<std::string> namesOf(const ZVCityModel::List& cities) {
    std::vector<std::string> names;
    for (const auto& city : cities) names.push_back(city->cityname);
    return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

class ZVCityCateVMIntegrationTest : public ::testing::Test {
protected:
    // Empty when nothing is stored under the key, which the failure test relies on.
    std::optional<Json> storedVersion(const char* key) {
        return session_.env().runtime().userDefaults().objectForKey(key);
    }

    // Runs the load and waits for its callback.
    template <class List, class Start>
    std::optional<List> load(Start start) {
        std::optional<List> received;
        int calls = 0;
        start([&](const List& list) {
            ++calls;
            received = list;
        });
        EXPECT_TRUE(session_.env().runUntil([&] { return calls > 0; }));
        // The count passed is already reached, so this only waits for requests in flight, cache
        // writes and queued work. A second callback would run here, while the locals it refers to
        // still exist, and be caught by the count below.
        session_.settle(session_.sandbox().server().exchanges().size());
        EXPECT_EQ(calls, 1);
        return received;
    }

    std::optional<ZVCityModel::List> loadCities() {
        return load<ZVCityModel::List>([&](auto done) { vm_->requestCity(done); });
    }

    SelectionSession session_;
    // Must be declared after session_: members are built in order, and the session's constructor
    // resets the shared loader. Taken earlier, this pointer would hold an instance from before the
    // reset.
    std::shared_ptr<ZVCityCateVM> vm_ = ZVCityCateVM::sharedCityCateVM();
};

TEST_F(ZVCityCateVMIntegrationTest, LoadsTheUsersCitiesIntoSectionsAndKeepsTheirVersion) {
    ASSERT_TRUE(session_.signInYellowPages());
    const auto cities = loadCities();
    ASSERT_TRUE(cities);
    EXPECT_EQ(cities->size(), 89u);
    EXPECT_EQ(storedVersion(RequestMaker::kCityListVersionKey), Json("20240601"));

    const auto& letters = vm_->cityLetterArray();
    const auto& sections = vm_->sortedCityArray();
    ASSERT_EQ(letters.size(), sections.size());
    ASSERT_FALSE(letters.empty());
    EXPECT_EQ(letters.front(), "热门");
    EXPECT_EQ(namesOf(sections.front()), (std::vector<std::string>{"北京", "上海", "广州", "深圳"}));
    std::size_t sectioned = 0;
    // Starts at 1 because section 0 holds the hot cities, which must not appear again under a
    // letter.
    for (std::size_t i = 1; i < sections.size(); ++i) {
        const auto names = namesOf(sections[i]);
        sectioned += names.size();
        EXPECT_FALSE(contains(names, "北京")) << letters[i];
        EXPECT_FALSE(contains(names, "澳门|澳門")) << letters[i];
        if (letters[i] == "C") {
            for (const char* name : {"长春", "长葛", "重庆", "长沙", "长治"}) EXPECT_TRUE(contains(names, name)) << name;
        }
    }
    // With 89 cities, the letter sections must hold 84.
    EXPECT_EQ(sectioned + 4 + 1, cities->size());  // the hot four, and Macau left out

    // The next load sends the kept version; the sandbox answers with a cache code and the
    // response cache gives the same list back.
    const auto again = loadCities();
    ASSERT_TRUE(again);
    EXPECT_EQ(namesOf(*again), namesOf(*cities));
    EXPECT_NE(session_.sandbox().server().exchanges().back().target.find("/20240601/ios"), std::string::npos);
}

TEST_F(ZVCityCateVMIntegrationTest, LoadsAllCitiesAndTheCategoriesOfEachProductLine) {
    ASSERT_TRUE(session_.signInYellowPages());
    const auto all = load<ZVCityModel::List>([&](auto done) { vm_->requestFullCity(done); });
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 89u);
    EXPECT_TRUE(all->front()->subcity.empty());
    ASSERT_TRUE(vm_->sortedFullCityArray());
    EXPECT_EQ(vm_->cityFullLetterArray()->front(), "热门");
    EXPECT_EQ(vm_->sortedFullCityArray()->size(), vm_->cityFullLetterArray()->size());
    EXPECT_EQ(storedVersion(RequestMaker::kAllCityListVersionKey), Json("20240601"));
    // Only the full list was requested, and it must not fill the sections of the user's own
    // cities.
    EXPECT_TRUE(vm_->sortedCityArray().empty());

    const auto yellow = load<ZVCateModel::List>([&](auto done) { vm_->requestCate(done); });
    ASSERT_TRUE(yellow);
    EXPECT_EQ(yellow->size(), 10u);
    EXPECT_TRUE(std::is_sorted(yellow->begin(), yellow->end(),
                               [](const auto& a, const auto& b) { return a->pinyin() < b->pinyin(); }));
    EXPECT_EQ(storedVersion(RequestMaker::kCateListVersionKey), Json("20240520"));

    ASSERT_TRUE(session_.signInRecruitment());
    const auto recruitment = load<ZVCateModel::List>([&](auto done) { vm_->requestCate(done); });
    ASSERT_TRUE(recruitment);
    ASSERT_GE(recruitment->size(), 2u);
    EXPECT_EQ((*recruitment)[0]->catename(), "全职招聘");
    EXPECT_EQ((*recruitment)[1]->catename(), "兼职招聘");
    // Both product lines keep their version under the same key, so this load replaces the 20240520
    // stored above.
    EXPECT_EQ(storedVersion(RequestMaker::kCateListVersionKey), Json("20240528"));
}

TEST_F(ZVCityCateVMIntegrationTest, LoadsStartedOnTheGlobalQueueAnswerOnTheMainThread) {
    ASSERT_TRUE(session_.signInYellowPages());
    std::atomic<int> calls{0};
    std::atomic<bool> offMain{false};
    auto& runtime = session_.env().runtime();
    const auto onMain = [&] { return runtime.isMainThread(); };
    // The loader is captured by value, so the queued block holds its own reference to it. The
    // counters are atomic because a callback on a wrong thread would write them while the main
    // thread reads.
    runtime.globalQueue().async([&, vm = vm_] {
        vm->requestCity([&](const ZVCityModel::List&) {
            // Set before the count is raised, so once the wait sees 2 both thread checks are in.
            offMain = offMain || !onMain();
            ++calls;
        });
        vm->requestCate([&](const ZVCateModel::List&) {
            offMain = offMain || !onMain();
            ++calls;
        });
    });
    ASSERT_TRUE(session_.env().runUntil([&] { return calls == 2; }));
    session_.settle(session_.sandbox().server().exchanges().size());
    EXPECT_FALSE(offMain);
    EXPECT_EQ(vm_->cityModels().size(), 89u);
    EXPECT_EQ(vm_->cateModels().size(), 10u);
}

TEST_F(ZVCityCateVMIntegrationTest, AFailedLoadCallsNothingAndChangesNothing) {
    ASSERT_TRUE(session_.signInYellowPages());
    ASSERT_TRUE(loadCities());
    const auto sections = vm_->sortedCityArray().size();

    // The next two replies say that the session has expired: both requests fail.
    session_.sandbox().server().injectFault(sandbox::Fault::InnerRetEight);
    // One fault is queued for each of the two requests below. They are injected after sign-in and
    // the first load, so those still succeed.
    session_.sandbox().server().injectFault(sandbox::Fault::InnerRetEight);
    int calls = 0;
    const auto before = session_.sandbox().server().exchanges().size();
    vm_->requestCity([&](const ZVCityModel::List&) { ++calls; });
    vm_->requestCate([&](const ZVCateModel::List&) { ++calls; });
    // A plain request sent after both were answered: once its answer is in, theirs are too.
    ASSERT_TRUE(session_.env().runUntil([&] { return session_.sandbox().server().exchanges().size() >= before + 2; }));
    bool marker = false;
    // Goes straight to RequestMaker, so it leaves the loader's lists alone. Both outcomes set the
    // marker, so the wait ends even if this request fails. It is the third exchange after
    // `before`, hence the 3 in settle.
    RequestMaker::getAllCityListSuccess([&](const Json&) { marker = true; }, [&](const ZVFailure&) { marker = true; });
    ASSERT_TRUE(session_.env().runUntil([&] { return marker; }));
    session_.settle(before + 3);

    EXPECT_EQ(calls, 0);
    EXPECT_EQ(vm_->cityModels().size(), 89u);
    EXPECT_EQ(vm_->sortedCityArray().size(), sections);
    // Categories were never loaded successfully, so list and version are both still missing, while
    // the cities keep the state of the first load.
    EXPECT_TRUE(vm_->cateModels().empty());
    EXPECT_EQ(storedVersion(RequestMaker::kCityListVersionKey), Json("20240601"));
    EXPECT_FALSE(storedVersion(RequestMaker::kCateListVersionKey));
}

}  // namespace
