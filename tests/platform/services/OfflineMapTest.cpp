/*
 * Looks up cities in an OfflineMap, starts downloads and follows their status. Searching gives the
 * city ID that the other calls take. A started download is marked as downloading at once, while
 * its completion and the report to the delegate wait until the loop runs.
 */
#include "platform/services/OfflineMap.h"

#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using kit::OfflineMap;

class OfflineMapRecorder : public kit::OfflineMapDelegate {
public:
    void offlineMapStateChanged(int type, int state) override { states.emplace_back(type, state); }
    std::vector<std::pair<int, int>> states;
};

class OfflineMapTest : public zova::test::RuntimeTest {
protected:
    OfflineMapTest() { map_->setDelegate(delegate_); }

    // An unknown name becomes -1, an ID that start() refuses, so a missing city shows up as a
    // failed start and not as a read from an empty list.
    int cityID(std::string_view name) const {
        const auto found = map_->searchCity(name);
        return found.empty() ? -1 : found.front().cityID;
    }

    std::shared_ptr<OfflineMap> map_ = OfflineMap::create();
    std::shared_ptr<OfflineMapRecorder> delegate_ = std::make_shared<OfflineMapRecorder>();
};

TEST_F(OfflineMapTest, FindsCitiesByTheirExactName) {
    const auto found = map_->searchCity("北京");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].cityName, "北京");
    // A longer form of a known name finds nothing, so the search does not match by prefix.
    EXPECT_TRUE(map_->searchCity("北京市").empty());
    EXPECT_TRUE(map_->searchCity("").empty());
    EXPECT_TRUE(map_->searchCity("Atlantis").empty());

    const auto record = map_->getUpdateInfo(found[0].cityID);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->cityName, "北京");
    EXPECT_EQ(record->status, OfflineMap::kStatusNotDownloaded);
    EXPECT_FALSE(map_->getUpdateInfo(-5));
}

TEST_F(OfflineMapTest, ADownloadRunsFromStartToFinishedAndIsReported) {
    const int id = cityID("上海");
    ASSERT_TRUE(map_->start(id));
    EXPECT_EQ(map_->getUpdateInfo(id)->status, OfflineMap::kStatusDownloading);
    EXPECT_EQ(map_->startedDownloads(), std::vector<int>{id});
    EXPECT_TRUE(delegate_->states.empty()) << "reported later, not inside start";
    // The refused second start must also leave no trace: the single report checked below would
    // otherwise appear twice.
    EXPECT_FALSE(map_->start(id)) << "already downloading";

    env_.runUntilIdle();
    const auto record = map_->getUpdateInfo(id);
    EXPECT_EQ(record->status, OfflineMap::kStatusFinished);
    EXPECT_EQ(record->ratio, 100);
    // The one report carries the city ID in its second value, although the delegate's parameter
    // there is named state.
    EXPECT_EQ(delegate_->states, (std::vector<std::pair<int, int>>{{OfflineMap::kStateDownloading, id}}));
}

TEST_F(OfflineMapTest, RefusesUnknownCities) {
    EXPECT_FALSE(map_->start(-1));
    EXPECT_TRUE(map_->startedDownloads().empty());
}

}  // namespace
