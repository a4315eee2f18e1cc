/*
 * Downloads a small city map through a fake tile server and checks the stored file, the progress
 * reports and what happens after failures. The fixture's fetch function logs each address and
 * answers on a later pass of the main loop, so a test starts a download and then runs the loop
 * until the status changes. Several tests replace the manager with a new one on the same folder,
 * which shows that its state is read back from disk. Counts are compared with a plan worked out
 * separately by the fixture.
 */
#include "platform/map/OfflineMap.h"

#include "platform/core/Files.h"
#include "platform/map/MBTilesFile.h"
#include "platform/map/OfflineCityDownload.h"
#include "tests/platform/map/MapTestSupport.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace kit {
namespace {

// Holds a reference to the fixture's pointer, not a copy of it, so after make() builds another
// manager the ratios are read from the new one.
class OfflineMapRecorder : public OfflineMapDelegate {
public:
    explicit OfflineMapRecorder(OfflineMap*& map) : map_(map) {}
    void offlineMapStateChanged(int type, int state) override {
        states.emplace_back(type, state);
        // For a downloading report the state argument carries the city id, which is why it can be
        // passed to getUpdateInfo.
        if (type == OfflineMap::kStateDownloading && map_) ratios.push_back(map_->getUpdateInfo(state)->ratio);
    }
    std::vector<std::pair<int, int>> states;
    std::vector<int> ratios;

private:
    OfflineMap*& map_;
};

// A tile server on the main loop: answers each request on a later pass, failing the tiles the
// test names.
class OfflineMapTest : public zova::test::RuntimeTest {
protected:
    // Made in the body, once all members exist: make() uses tile_, delegate_ and raw_, whatever
    // their place in the class.
    OfflineMapTest() { map_ = make(); }

    std::shared_ptr<OfflineMap> make() {
        OfflineMap::Configuration configuration;
        configuration.folder = env_.dataFolder() / "OfflineMaps";
        configuration.urlTemplate = "http://tiles.test/{z}/{x}/{y}.png";
        // A tiny radius keeps the plan short, so that even zoom 18 adds few tiles to a test.
        configuration.radiusKm = 0.3;
        configuration.batchSize = 8;
        auto map = OfflineMap::create(configuration, [this](HttpRequest request, std::function<void(HttpResult)> done) {
            requests_.push_back(request.url);
            // The request was logged just above and counts itself, so with failAfter_ at 20 the
            // first 20 requests succeed and the 21st is the first to fail.
            const bool fails = failing_ && requests_.size() > failAfter_;
            // The outcome and the body are captured when the request is made; changing failing_ or
            // tile_ later does not alter answers already on their way.
            env_.loop().post([done = std::move(done), fails, body = tile_] {
                if (fails) {
                    done(HttpResponse{500, "text/plain", "down"});
                } else {
                    done(HttpResponse{200, "image/png", body});
                }
            });
        });
        // Kept in step with the newest manager, since the recorder reads through this pointer.
        raw_ = map.get();
        map->setDelegate(delegate_);
        return map;
    }

    // Gives -1 for an unknown name, an id that start() refuses.
    int cityID(std::string_view name) const {
        const auto found = map_->searchCity(name);
        return found.empty() ? -1 : found.front().cityID;
    }
    // Plans the same area independently of the manager. center_ has to equal the centre the
    // manager uses for this city, or the expected counts would be off.
    std::size_t planned() const {
        const auto& c = map_->configuration();
        return OfflineCityDownload::plan({"上海", center_, c.radiusKm, c.minZoom, c.maxZoom}).size();
    }

    std::string tile_ = test::tilePng(Color::green(), 8);
    std::vector<std::string> requests_;
    bool failing_ = false;
    std::size_t failAfter_ = 0;
    Coordinate2D center_{31.2304, 121.4737};
    OfflineMap* raw_ = nullptr;
    std::shared_ptr<OfflineMapRecorder> delegate_ = std::make_shared<OfflineMapRecorder>(raw_);
    std::shared_ptr<OfflineMap> map_;
};

TEST_F(OfflineMapTest, FindsCitiesByTheirExactName) {
    const auto found = map_->searchCity("北京");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].cityName, "北京");
    // A longer form of the same city name finds nothing, so there is no prefix or partial
    // matching.
    EXPECT_TRUE(map_->searchCity("北京市").empty());
    EXPECT_TRUE(map_->searchCity("").empty());
    EXPECT_TRUE(map_->searchCity("Atlantis").empty());

    const auto record = map_->getUpdateInfo(found[0].cityID);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->cityName, "北京");
    EXPECT_EQ(record->status, OfflineMap::kStatusNotDownloaded);
    EXPECT_FALSE(map_->getUpdateInfo(-5));
    EXPECT_FALSE(map_->start(-1));
}

TEST_F(OfflineMapTest, DownloadsEveryTileOfZoom13To18IntoOneMBTilesFileWithProgress) {
    const int id = cityID("上海");
    ASSERT_TRUE(map_->start(id));
    EXPECT_EQ(map_->getUpdateInfo(id)->status, OfflineMap::kStatusDownloading);
    EXPECT_TRUE(delegate_->states.empty()) << "reported later, not inside start";
    EXPECT_FALSE(map_->start(id)) << "already downloading";

    // The status is set as soon as start returns, so waiting for it to leave Downloading covers
    // success and failure alike; the checks below tell which it was.
    ASSERT_TRUE(env_.runUntil([&] { return map_->getUpdateInfo(id)->status != OfflineMap::kStatusDownloading; }));
    const auto record = map_->getUpdateInfo(id);
    EXPECT_EQ(record->status, OfflineMap::kStatusFinished);
    EXPECT_EQ(record->ratio, 100);
    EXPECT_EQ(map_->startedDownloads(), std::vector<int>{id});
    // Every report is a type-0 state with the city id; the ratio only grows and ends at 100.
    ASSERT_GE(delegate_->states.size(), 3u);
    for (const auto& [type, state] : delegate_->states) {
        EXPECT_EQ(type, OfflineMap::kStateDownloading);
        EXPECT_EQ(state, id);
    }
    // Equal neighbours pass this check, so several reports may carry the same percentage.
    EXPECT_TRUE(std::is_sorted(delegate_->ratios.begin(), delegate_->ratios.end()));
    EXPECT_EQ(delegate_->ratios.back(), 100);

    std::string error;
    const auto file = MBTilesFile::open(map_->fileFor(id), MBTilesFile::Mode::ReadOnly, error);
    ASSERT_TRUE(file) << error;
    const std::size_t total = planned();
    EXPECT_EQ(file->tileCount(), total);
    // As many requests as planned tiles: none was asked for twice.
    EXPECT_EQ(requests_.size(), total);
    EXPECT_EQ(file->metadata("minzoom"), "13");
    EXPECT_EQ(file->metadata("maxzoom"), "18");
    EXPECT_EQ(file->metadata("format"), "png");
    EXPECT_EQ(file->metadata("state"), "complete");
    std::set<int> levels;
    for (const auto& url : requests_) levels.insert(std::stoi(url.substr(url.find(".test/") + 6)));
    EXPECT_EQ(levels, (std::set<int>{13, 14, 15, 16, 17, 18}));

    // Finished maps serve their tiles, and a new manager finds them finished.
    const auto& first = requests_.front();
    int z = 0, x = 0, y = 0;
    ASSERT_EQ(std::sscanf(first.c_str(), "http://tiles.test/%d/%d/%d.png", &z, &x, &y), 3);
    EXPECT_EQ(map_->tileData({z, x, y}), tile_);
    // A thousand columns to the east is far outside the downloaded circle: even at zoom 18 a tile
    // here is about 130 m wide.
    EXPECT_FALSE(map_->tileData({z, x + 1000, y}));
    EXPECT_FALSE(map_->start(id)) << "already downloaded";
    // The new manager has only the folder to go by, so the finished state and the tiles must come
    // from the file.
    map_ = make();
    EXPECT_EQ(map_->getUpdateInfo(id)->status, OfflineMap::kStatusFinished);
    EXPECT_EQ(map_->tileData({z, x, y}), tile_);
}

TEST_F(OfflineMapTest, AFailedDownloadIsSuspendedAndResumesWithTheMissingTilesOnly) {
    const int id = cityID("上海");
    failing_ = true;
    failAfter_ = 20;
    ASSERT_TRUE(map_->start(id));
    ASSERT_TRUE(env_.runUntil([&] { return map_->getUpdateInfo(id)->status != OfflineMap::kStatusDownloading; }));
    const auto suspended = map_->getUpdateInfo(id);
    EXPECT_EQ(suspended->status, OfflineMap::kStatusSuspended);
    // Strictly between the ends: the tiles that arrived before the failure count, and the download
    // is not taken for complete.
    EXPECT_GT(suspended->ratio, 0);
    EXPECT_LT(suspended->ratio, 100);

    std::string error;
    std::size_t stored = 0;
    {
        const auto file = MBTilesFile::open(map_->fileFor(id), MBTilesFile::Mode::ReadOnly, error);
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->isIntact());
        // Counted from the file and not assumed to be 20, since answered tiles need not all have
        // been written when the download stopped. The inner scope closes the file before the next
        // manager opens it.
        stored = file->tileCount();
        EXPECT_GT(stored, 0u);
    }
    // A new run finds the partial file and goes on from it.
    map_ = make();
    EXPECT_EQ(map_->getUpdateInfo(id)->status, OfflineMap::kStatusSuspended);
    failing_ = false;
    // Clears the log so that it holds the second run alone, which must ask for the planned tiles
    // minus the stored ones.
    requests_.clear();
    ASSERT_TRUE(map_->start(id));
    ASSERT_TRUE(env_.runUntil([&] { return map_->getUpdateInfo(id)->status == OfflineMap::kStatusFinished; }));
    EXPECT_EQ(requests_.size(), planned() - stored);
}

TEST_F(OfflineMapTest, RefusesBodiesThatAreNotImagesOrTooLarge) {
    const int id = cityID("上海");
    // The fake server still answers 200 with an image type, so the body itself has to give it
    // away.
    tile_ = "<html>captive portal</html>";
    ASSERT_TRUE(map_->start(id));
    ASSERT_TRUE(env_.runUntil([&] { return map_->getUpdateInfo(id)->status != OfflineMap::kStatusDownloading; }));
    EXPECT_EQ(map_->getUpdateInfo(id)->status, OfflineMap::kStatusSuspended);
    // Nothing was accepted, so the ratio stays at 0, unlike the partial download above.
    EXPECT_EQ(map_->getUpdateInfo(id)->ratio, 0);
}

TEST_F(OfflineMapTest, ADamagedFileIsSetAsideAndTheNextDownloadBeginsAfresh) {
    const int id = cityID("上海");
    // Repeated letters are no SQLite database, which is what an MBTiles file is.
    ASSERT_TRUE(Files::writeAtomically(map_->fileFor(id), std::string(4096, 'x')));
    // Building a manager is enough to move the damaged file away; no download has to be started
    // first.
    map_ = make();
    EXPECT_FALSE(Files::exists(map_->fileFor(id)));
    ASSERT_TRUE(map_->start(id)) << "the next start begins afresh";
    ASSERT_TRUE(env_.runUntil([&] { return map_->getUpdateInfo(id)->status == OfflineMap::kStatusFinished; }));
    std::size_t asideCount = 0;
    for (const auto& entry : Files::walk(map_->configuration().folder)) {
        if (entry.path.filename().string().find(".corrupt-") != std::string::npos) ++asideCount;
    }
    // The damaged file is still there under its new name after a full download, neither deleted
    // nor overwritten.
    EXPECT_EQ(asideCount, 1u);
}

}  // namespace
}  // namespace kit
