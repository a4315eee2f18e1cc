/*
 * Checks where a tile loader gets its tiles and in which order it asks for them: offline tiles,
 * then the disk cache, then the network. Each test builds a loader with its own limits, requests
 * tiles, and runs the loop until the scripted server has the expected requests or the loaded
 * callback has reported. Lookups happen on a work queue, so a request shows up at the server only
 * after the loop has run. Failed replies, the cap on parallel loads and the bounded memory cache
 * are covered as well.
 */
#include "platform/map/TileLoader.h"

#include "platform/core/Files.h"
#include "tests/platform/map/MapTestSupport.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <set>

namespace kit {
namespace {

using test::ScriptedTileServer;
using test::tilePng;

class TileLoaderTest : public zova::test::RuntimeTest {
protected:
    // Fills in a default address only when the test gave none. The callback writes to loaded_ in
    // this fixture, so the loader must not outlive it; tests keep it in a local variable.
    std::unique_ptr<TileLoader> make(TileLoader::Configuration configuration = {}) {
        if (configuration.urlTemplate.empty()) configuration.urlTemplate = "http://tiles.test/{z}/{x}/{y}.png";
        auto loader = std::make_unique<TileLoader>(configuration, server_.fetch(), env_.loop(), env_.runtime().globalQueue());
        loader->setLoaded([this](TileKey key) { loaded_.push_back(key); });
        return loader;
    }
    // The count covers all tiles reported since loaded_ was last cleared, not just new ones.
    bool waitLoaded(std::size_t count) {
        return env_.runUntil([&] { return loaded_.size() >= count; });
    }

    ScriptedTileServer server_;
    std::vector<TileKey> loaded_;
};

TEST(TileLoaderURLTest, FillsTheTemplateOnlyForUsableKeysAndAddresses) {
    struct Case {
        std::string pattern;
        TileKey key;
        std::optional<std::string> url;
    };
    // Keys are zoom, column, row. Zoom 2 has columns 0 to 3, so column 4 is refused just as -1 is.
    // The placeholders may stand in any order, but all three must be there.
    const Case cases[] = {
        {"https://a.test/t/{z}/{x}/{y}.png", {14, 13489, 6208}, "https://a.test/t/14/13489/6208.png"},
        {"https://a.test/{x}-{y}@{z}", {1, 1, 0}, "https://a.test/1-0@1"},
        {"https://a.test/{z}/{x}.png", {1, 0, 0}, std::nullopt},   // no row in the template
        {"file:///etc/{z}/{x}/{y}", {1, 0, 0}, std::nullopt},      // not http(s)
        {"https://a.test/{z}/{x}/{y}", {2, 4, 0}, std::nullopt},   // outside the grid
        {"https://a.test/{z}/{x}/{y}", {2, -1, 0}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(TileLoader::tileURL(c.pattern, c.key), c.url) << c.pattern;
}

TEST_F(TileLoaderTest, CapsConcurrentFetchesAndServesTheNewestWaitingTileFirst) {
    TileLoader::Configuration configuration;
    configuration.maxConcurrentLoads = 2;
    auto loader = make(configuration);
    // With two slots, columns 0 and 1 start loading while 2, 3 and 4 wait.
    for (int x = 0; x < 5; ++x) loader->request({3, x, 0});
    ASSERT_TRUE(env_.runUntil([&] { return server_.pending.size() == 2; }));
    EXPECT_EQ(loader->waitingCount(), 3u);
    loader->request({3, 0, 0});  // already loading: not asked again
    EXPECT_EQ(loader->waitingCount(), 3u);

    // The first two tiles look in the cache side by side on the work queue, so either may be asked
    // of the server first.
    server_.answer(200, tilePng(Color::red()));
    ASSERT_TRUE(waitLoaded(1));
    // Taken from the report rather than assumed, so the checks hold whichever of the two was
    // answered.
    const TileKey answered = loaded_.front();
    EXPECT_TRUE(answered == TileKey({3, 0, 0}) || answered == TileKey({3, 1, 0}));
    ASSERT_TRUE(env_.runUntil([&] { return server_.pending.size() == 2; }));
    // Column 4 was requested last and overtakes 2 and 3 for the free slot, so the tiles wanted
    // most recently come first.
    EXPECT_EQ(server_.pending.back().request.url, "http://tiles.test/3/4/0.png") << "the newest request goes first";
    ASSERT_TRUE(loader->tile(answered));
    EXPECT_EQ(loader->tile(answered)->pixelWidth(), 256);
}

TEST_F(TileLoaderTest, RefusesBadRepliesAndDoesNotAskAgainAtOnce) {
    TileLoader::Configuration configuration;
    configuration.maxTileBytes = 4096;
    auto loader = make(configuration);
    struct Case {
        long status;
        std::string body;
    };
    // In order: a good image with a failing status, a page instead of an image, a body over the
    // 4096-byte limit, and two images cut short. The last is cut to at most 4000 bytes, so its
    // length alone does not rule it out.
    const std::vector<Case> cases = {{404, tilePng(Color::red())}, {200, "<html>nope</html>"}, {200, std::string(5000, 'x')},
                                     {200, tilePng(Color::red()).substr(0, 60)}, {200, tilePng(Color::red(), 2048).substr(0, 4000)}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Each case has its own column, so the waiting time after one refusal cannot hide the next
        // case.
        loader->request({5, static_cast<int>(i), 0});
        ASSERT_TRUE(env_.runUntil([&] { return !server_.pending.empty(); }));
        server_.answer(cases[i].status, cases[i].body);
        // A load count of 0 means the reply has been dealt with, so a missing tile now is a
        // refusal and not a delay.
        ASSERT_TRUE(env_.runUntil([&] { return loader->loadingCount() == 0; }));
        EXPECT_FALSE(loader->tile({5, static_cast<int>(i), 0})) << i;
        loader->request({5, static_cast<int>(i), 0});
        EXPECT_TRUE(server_.pending.empty()) << "refused tiles wait before a new try";
    }
    // Long enough for the waiting time after a refusal to pass; the same tile may then go to the
    // server again.
    env_.runFor(11);
    loader->request({5, 0, 0});
    EXPECT_TRUE(env_.runUntil([&] { return server_.pending.size() == 1; }));
    // The callback reports usable tiles only, so none of the refusals shows up here.
    EXPECT_TRUE(loaded_.empty());
}

TEST_F(TileLoaderTest, KeepsABoundedMemoryCacheAndReadsTheDiskCacheBeforeTheNetwork) {
    TileLoader::Configuration configuration;
    configuration.memoryTiles = 2;
    configuration.cacheFolder = env_.dataFolder() / "Library" / "Caches" / "MapTiles";
    {
        auto loader = make(configuration);
        // One tile at a time, so the order of use is certain and column 0 is the oldest when the
        // third tile goes over the limit of 2.
        for (int x = 0; x < 3; ++x) {
            loader->request({4, x, 1});
            ASSERT_TRUE(env_.runUntil([&] { return !server_.pending.empty(); }));
            server_.answer(200, tilePng(Color::green()));
            ASSERT_TRUE(waitLoaded(x + 1));
        }
        EXPECT_EQ(loader->memoryCount(), 2u);
        EXPECT_FALSE(loader->tile({4, 0, 1})) << "the least recently used tile left memory";
        // Leaving memory does not remove the file, which lies under zoom, column and row.
        EXPECT_TRUE(Files::exists(*configuration.cacheFolder / "4" / "0" / "1.png"));
    }
    // A damaged cached tile is fetched again; the others come from disk.
    ASSERT_TRUE(Files::writeAtomically(*configuration.cacheFolder / "4" / "2" / "1.png", "garbage"));
    // Starts the count again for the second loader, whose memory is empty, so that what it reports
    // can only come from disk or the server.
    loaded_.clear();
    auto loader = make(configuration);
    loader->request({4, 0, 1});
    loader->request({4, 1, 1});
    loader->request({4, 2, 1});
    // Columns 0 and 1 load without a request. The overwritten file for column 2 does not decode,
    // so that tile alone goes to the server.
    ASSERT_TRUE(env_.runUntil([&] { return loaded_.size() == 2 && server_.pending.size() == 1; }));
    EXPECT_EQ(server_.pending.front().request.url, "http://tiles.test/4/2/1.png");
}

TEST_F(TileLoaderTest, AnInstalledOfflineTileComesBeforeTheCacheAndTheNetwork) {
    auto loader = make();
    std::set<TileKey> asked;
    // Returning nothing passes the tile on to the next source. Column 1 is served from here, while
    // column 2 ends up at the server.
    loader->setOfflineTiles([&](TileKey key) -> std::optional<std::string> {
        asked.insert(key);
        if (key.x == 1) return tilePng(Color::yellow());
        return std::nullopt;
    });
    loader->request({6, 1, 1});
    loader->request({6, 2, 1});
    ASSERT_TRUE(waitLoaded(1));
    EXPECT_EQ(loaded_.front(), (TileKey{6, 1, 1}));
    ASSERT_TRUE(env_.runUntil([&] { return server_.pending.size() == 1; }));
    EXPECT_EQ(server_.pending.front().request.url, "http://tiles.test/6/2/1.png");
    // Both keys were offered to the offline source, including the one it did not have.
    EXPECT_EQ(asked.size(), 2u);
}

}  // namespace
}  // namespace kit
