/*
 * Tests the tile file in two ways: by its contents as plain SQLite sees them, and by what survives
 * when a writer is killed. The first test writes through `MBTilesFile`, reads the rows with the
 * sqlite3 API, then reads them back through the class. The second repeatedly kills a city download
 * and reopens the same path, first as a tile file and then as a download, with `kept` carrying the
 * tile count from round to round.
 */
#include "platform/map/MBTilesFile.h"

#include "platform/core/Files.h"
#include "platform/map/OfflineCityDownload.h"
#include "tests/platform/map/MapTestSupport.h"
#include "tests/support/KilledWriter.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <random>

namespace kit {
namespace {

using zova::test::TemporaryFolder;

TEST(MBTilesFileTest, StoresTilesInTheStandardTablesWithTmsRows) {
    TemporaryFolder folder;
    const auto path = folder.path() / "city.mbtiles";
    std::string error;
    {
        // The enclosing scope ends this writer before the plain connection below opens the path.
        auto file = MBTilesFile::open(path, MBTilesFile::Mode::ReadWrite, error);
        ASSERT_TRUE(file) << error;
        // The explicit length keeps the leading zero byte, which would otherwise end the string at
        // once and store an empty tile.
        const std::vector<MBTilesFile::Tile> tiles = {{{14, 13489, 6208}, "png-a"}, {{1, 0, 0}, std::string("\0b", 2)}};
        ASSERT_TRUE(file->putTiles(tiles));
        ASSERT_TRUE(file->setMetadata("name", "北京"));
        // Zoom 1 has only columns 0 and 1, so column 5 is refused.
        EXPECT_FALSE(file->putTiles(std::vector<MBTilesFile::Tile>{{{1, 5, 0}, "outside"}})) << "a key off the grid";
        EXPECT_EQ(file->tileCount(), 2u) << "the refused batch left nothing";
    }
    // What another MBTiles reader sees: the standard columns, rows counted from the south.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT zoom_level, tile_column, tile_row, length(tile_data) FROM tiles ORDER BY zoom_level",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 2), 1) << "row 0 from the north is row 1 of 2 from the south";
    EXPECT_EQ(sqlite3_column_int(statement, 3), 2);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The row is flipped as 2^zoom - 1 - y, here 16383 - 6208 = 10175.
    EXPECT_EQ(sqlite3_column_int(statement, 2), (1 << 14) - 1 - 6208);
    sqlite3_finalize(statement);
    sqlite3_close(db);

    auto file = MBTilesFile::open(path, MBTilesFile::Mode::ReadOnly, error);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->tile({1, 0, 0}), std::string("\0b", 2));
    EXPECT_EQ(file->tile({14, 13489, 6208}), "png-a");
    EXPECT_FALSE(file->tile({14, 13489, 6209}));
    EXPECT_EQ(file->metadata("name"), "北京");
    EXPECT_TRUE(file->isIntact());

    // Begins with the same words as a real SQLite header, so a check of that text alone would not
    // be enough to refuse it.
    ASSERT_TRUE(Files::writeAtomically(folder.path() / "other.mbtiles", "SQLite format 3 but not really"));
    EXPECT_FALSE(MBTilesFile::open(folder.path() / "other.mbtiles", MBTilesFile::Mode::ReadOnly, error));
}

// A download killed at random moments, a hundred times over: every time the file opens, passes
// SQLite's check, still says what it holds, has kept every tile it had, and the next download
// plans exactly the tiles it lacks. Complete files start over, so the loop crosses the end too.
TEST(OfflineCityDownloadKillTest, AKilledDownloadAlwaysLeavesAReadableFileThatResumes) {
    TemporaryFolder folder;
    const auto path = folder.path() / "101.mbtiles";
    const OfflineCityDownload::Area area{"北京", {39.9042, 116.4074}, 0.5, 13, 18};
    const std::size_t total = OfflineCityDownload::plan(area).size();
    // With six tiles asked for per batch, more than 50 tiles need at least nine batches, which
    // leaves room for a kill partway.
    ASSERT_GT(total, 50u);
    const std::string png = test::tilePng(Color::green(), 8);
    std::mt19937 random(2024);

    // The tile count after the previous round, which the next round may not fall below.
    std::size_t kept = 0;
    int completed = 0;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        // Starts empty: the lambda opens the download on its first call and reuses it afterwards,
        // so the connection is made where the writer runs and not here.
        auto download = std::make_shared<std::unique_ptr<OfflineCityDownload>>();
        const bool killed = zova::test::KilledWriter::runAndKill(
            [&, download](int) {
                std::string error;
                if (!*download) *download = OfflineCityDownload::open(path, area, error);
                if (!*download) return false;
                std::vector<MBTilesFile::Tile> batch;
                for (const TileKey key : (*download)->nextMissing(6)) batch.emplace_back(key, png);
                return (*download)->store(batch);
            },
            random);
        ASSERT_TRUE(killed);

        std::string error;
        {
            auto file = MBTilesFile::open(path, MBTilesFile::Mode::ReadOnly, error);
            ASSERT_TRUE(file) << error;
            ASSERT_TRUE(file->isIntact());
            ASSERT_EQ(file->metadata("name"), "北京");
            // At least, not exactly: the killed writer may have committed further batches since
            // the last count.
            ASSERT_GE(file->tileCount(), kept) << "committed tiles were lost";
            kept = file->tileCount();
        }
        auto resumed = OfflineCityDownload::open(path, area, error);
        ASSERT_TRUE(resumed) << error;
        ASSERT_EQ(resumed->stored(), kept);
        ASSERT_EQ(resumed->total(), total);
        // Asking for `total` tiles sets no real limit, so the answer is all that is missing: with
        // 60 planned and 18 kept, 42.
        ASSERT_EQ(resumed->nextMissing(total).size(), total - kept);
        if (resumed->isComplete()) {
            ++completed;
            // The download is released before its files are deleted. The write-ahead log and its
            // index go too, since leftovers must not meet the new database, and `kept` returns to
            // zero with them.
            resumed.reset();
            for (const char* suffix : {"", "-wal", "-shm"}) Files::remove(path.string() + suffix);
            kept = 0;
        }
    }
    EXPECT_GE(completed, 1);
}

}  // namespace
}  // namespace kit
