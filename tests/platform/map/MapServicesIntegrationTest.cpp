/*
 * Runs the offline map and the reverse geocoder against the sandbox's services. Both tests start
 * requests, turn the sandbox's loop until the answers are in, and only then check them. The
 * fixture is created first because the services are reached through it.
 */
#include "platform/map/MBTilesFile.h"
#include "platform/map/OfflineMap.h"
#include "platform/map/ReverseGeocoder.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <span>

namespace kit {
namespace {

// Keeps the answers in order of arrival, with their error codes, for the test to check after the
// loop has run.
class GeocodeAnswers : public ReverseGeocoderDelegate {
public:
    void onGetReverseGeoCodeResult(ReverseGeocoder&, const ReverseGeoCodeResult& result, int error) override {
        answers.emplace_back(result, error);
    }
    std::vector<std::pair<ReverseGeoCodeResult, int>> answers;
};

zova::test::SandboxFixture::Options smallOfflineMaps() {
    zova::test::SandboxFixture::Options options;
    // A small radius keeps down the number of tiles to fetch.
    options.settingsPatch = {{"map", {{"offlineRadiusKm", 0.2}}}};
    return options;
}

TEST(MapServicesIntegrationTest, AnOfflineCityMapComesFromTheSandboxsTileService) {
    zova::test::SandboxFixture sandbox(smallOfflineMaps());
    auto offline = OfflineMap::create();
    const int beijing = offline->searchCity("北京").front().cityID;
    ASSERT_TRUE(offline->start(beijing));
    // Waits for any end to the download, so a failure stops the wait too; the next check tells it
    // from success.
    ASSERT_TRUE(sandbox.env().runUntil([&] { return offline->getUpdateInfo(beijing)->status != OfflineMap::kStatusDownloading; }));
    EXPECT_EQ(offline->getUpdateInfo(beijing)->status, OfflineMap::kStatusFinished);

    std::string error;
    const auto file = MBTilesFile::open(offline->fileFor(beijing), MBTilesFile::Mode::ReadOnly, error);
    ASSERT_TRUE(file) << error;
    EXPECT_GT(file->tileCount(), 20u);
    // This tile is the parent of 14/13489/6208: halving column and row gives 6744 and 3104.
    const auto tile = offline->tileData({13, 6744, 3104});
    ASSERT_TRUE(tile) << "the tile of Beijing's centre at zoom 13";
    const auto image = Image::fromData(std::span(reinterpret_cast<const std::uint8_t*>(tile->data()), tile->size()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 256);
}

TEST(MapServicesIntegrationTest, TheGeocoderAnswersEachRequestFromTheSandbox) {
    zova::test::SandboxFixture sandbox;
    auto geocoder = ReverseGeocoder::create();
    auto answers = std::make_shared<GeocodeAnswers>();
    geocoder->setDelegate(answers);
    ASSERT_TRUE(geocoder->reverseGeoCode({31.2317, 121.4846}));
    ASSERT_TRUE(geocoder->reverseGeoCode({0, 0}));
    ASSERT_TRUE(sandbox.env().runUntil([&] { return answers->answers.size() == 2; }));
    // Gives a surplus callback the chance to arrive, so the count below also shows that no request
    // was answered twice.
    sandbox.env().runUntilIdle();
    ASSERT_EQ(answers->answers.size(), 2u);
    // Told apart by error code, so the answers may come in either order.
    for (const auto& [result, error] : answers->answers) {
        if (error == ReverseGeocoder::kNoError) {
            EXPECT_EQ(result.addressDetail.city, "上海市");
            EXPECT_EQ(result.addressDetail.district, "黄浦区");
            EXPECT_FALSE(result.poiList.empty());
        } else {
            EXPECT_EQ(error, ReverseGeocoder::kResultNotFound);
        }
    }
}

}  // namespace
}  // namespace kit
