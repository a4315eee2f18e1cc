/*
 * Exercises the response cache against real files in a temporary data folder and a manual clock. A
 * store goes through a disk queue, which writes the file, and then through the main loop, which
 * saves the index after a 0.3 s delay that a new store restarts. Tests therefore call settle first
 * and runFor second before they look at the index on disk. Others cover loading, expiry, unusable
 * or tampered indexes, a writer process killed in the middle of saving, and readers running beside
 * stores.
 */
#include "foundation/network/ZVRequestCache.h"

#include "foundation/network/NSString+MD5Addition.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

using kit::Files;
using kit::PropertyList;

constexpr const char* kUrlA = "http://127.0.0.1:18080/api/phone/utils/cities/0/7/ios";
constexpr const char* kUrlB = "http://127.0.0.1:18080/api/phone/utils/cate/7/";

class ZVRequestCacheTest : public ::testing::Test {
protected:
    // The short version becomes the prefix of the cache folder's name, so folder() has to use the
    // same 2.3.0.
    ZVRequestCacheTest() : env_(kit::Json{{"app", {{"shortVersion", "2.3.0"}}}}) {}
    // Drops the shared cache while env_ is still alive, so the next test's shared cache starts on
    // its own runtime.
    ~ZVRequestCacheTest() override { ZVRequestCache::resetSharedCacheForTests(); }

    std::filesystem::path folder() const {
        return env_.runtime().dataFolder().documents() / "2.3.0_buildInCache.bundle";
    }
    std::filesystem::path indexPath() const { return folder() / "deployCache.plist"; }
    // The second hash is taken over the hexadecimal text of the first, not over its raw bytes.
    static std::string fileName(std::string_view url) {
        return *MD5Addition::string02XFromMD5(*MD5Addition::string02XFromMD5(url));
    }

    // Lets the queued writes finish and the main thread take their index-save restarts.
    void settle(ZVRequestCache& cache) {
        // The order matters: a finished write hands the main thread the restart of the save delay,
        // so running the loop first could miss it and shift the timing the tests count on.
        cache.waitUntilWritesFinished();
        env_.runUntilIdle();
    }

    std::optional<PropertyList::StringArrayDictionary> indexOnDisk() const {
        // A missing file and an unparsable one both give nullopt; tests that must tell them apart
        // check Files::exists.
        const auto text = Files::read(indexPath());
        return text ? PropertyList::parseDictionary(*text) : std::nullopt;
    }

    // Mutable so that the const path helpers can reach the runtime through it.
    mutable zova::test::TestRuntime env_;
};

TEST_F(ZVRequestCacheTest, StoresUnderTheDoubleMd5OfTheAddress) {
    const auto cache = ZVRequestCache::create();
    cache->setData("{\"cacheCode\":1}", kUrlA);
    // The main thread waits on the disk queue without running its loop: the writer must not need it.
    settle(*cache);

    EXPECT_EQ(cache->dataWithUrl(kUrlA), "{\"cacheCode\":1}");
    EXPECT_EQ(Files::read(folder() / fileName(kUrlA)), "{\"cacheCode\":1}");
    // An index entry holds three strings in fixed order: file name, store time in seconds with six
    // decimals, and address.
    EXPECT_EQ(cache->getValueFormMapDictionary(kUrlA),
              (ZVRequestCache::Entry{fileName(kUrlA), "1767225600.000000", kUrlA}));
    EXPECT_FALSE(cache->dataWithUrl(kUrlB).has_value());
    EXPECT_FALSE(cache->dataWithUrl("").has_value());
}

TEST_F(ZVRequestCacheTest, TwoStoresWithinTheDelayWriteTheIndexOnce) {
    const auto cache = ZVRequestCache::create();
    cache->setData("a", kUrlA);
    settle(*cache);
    env_.runFor(0.2);
    cache->setData("b", kUrlB);
    settle(*cache);

    // With a 0.3 s delay restarted by the second store at 0.2 s, the save is due at 0.5 s. Had the
    // first store's delay kept running, the index would already exist at 0.3 s.
    env_.runFor(0.29);  // 0.49 s after the first store, 0.29 s after the second
    EXPECT_FALSE(Files::exists(indexPath()));
    env_.runFor(0.01);
    const auto index = indexOnDisk();
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(index->size(), 2u);
    EXPECT_EQ(index->at(kUrlB), (ZVRequestCache::Entry{fileName(kUrlB), "1767225600.200000", kUrlB}));

    // No second save is pending.
    Files::remove(indexPath());
    // The index was just deleted, so a leftover save would show itself by creating it again.
    env_.runFor(5);
    EXPECT_FALSE(Files::exists(indexPath()));
}

TEST_F(ZVRequestCacheTest, StoringAgainReplacesFileAndEntry) {
    const auto cache = ZVRequestCache::create();
    cache->setData("old", kUrlA);
    settle(*cache);
    // Lets the first index save happen and moves the clock, so the replaced entry must carry
    // 1767225600 + 5 = 1767225605.
    env_.runFor(5);
    cache->setData("new", kUrlA);
    settle(*cache);
    env_.runFor(0.3);

    EXPECT_EQ(cache->dataWithUrl(kUrlA), "new");
    EXPECT_EQ(indexOnDisk()->at(kUrlA).at(1), "1767225605.000000");
    std::size_t cacheFiles = 0;
    // The comparison adds 1 for whatever is not the index; a second file would mean the old data
    // had been left beside the new.
    for (const auto& entry : Files::walk(folder())) cacheFiles += entry.path.filename() != "deployCache.plist";
    EXPECT_EQ(cacheFiles, 1u);
}

TEST_F(ZVRequestCacheTest, FilesAndIndexAreExcludedFromBackup) {
    const auto cache = ZVRequestCache::create();
    cache->setData("a", kUrlA);
    settle(*cache);
    env_.runFor(0.3);
    // The backup flags are read only once the global queue is idle, since they may not be set as
    // soon as the files exist.
    env_.runtime().globalQueue().waitIdle();
    EXPECT_TRUE(Files::isExcludedFromBackup(folder() / fileName(kUrlA)));
    EXPECT_TRUE(Files::isExcludedFromBackup(indexPath()));
}

TEST_F(ZVRequestCacheTest, CleanedFolderGivesNothingAndTheNextSaveRewritesTheIndex) {
    const auto cache = ZVRequestCache::create();
    cache->setData("a", kUrlA);
    settle(*cache);
    env_.runFor(0.3);

    // The side menu's cleaning deletes the files behind the cache's back.
    for (const auto& entry : Files::walk(folder())) Files::remove(entry.path);
    EXPECT_FALSE(cache->dataWithUrl(kUrlA).has_value());
    // The entry lives on in memory after its file is gone, so having an entry does not promise
    // data; callers must still handle an empty dataWithUrl.
    EXPECT_TRUE(cache->getValueFormMapDictionary(kUrlA).has_value());

    cache->setData("b", kUrlB);
    settle(*cache);
    env_.runFor(0.3);
    // The save writes out the whole in-memory index, so A is listed again next to B although its
    // file is deleted.
    EXPECT_EQ(indexOnDisk()->size(), 2u);
    EXPECT_EQ(cache->dataWithUrl(kUrlB), "b");
}

TEST_F(ZVRequestCacheTest, FailedWriteLeavesTheIndexAlone) {
    const auto cache = ZVRequestCache::create();
    // A file where the cache folder should be: nothing can be written into it.
    ASSERT_TRUE(Files::remove(folder()));
    ASSERT_TRUE(Files::writeAtomically(folder(), "in the way"));
    cache->setData("a", kUrlA);
    settle(*cache);
    // One second is well past the 0.3 s delay, giving a wrongly recorded entry time to appear.
    env_.runFor(1);
    EXPECT_FALSE(cache->getValueFormMapDictionary(kUrlA).has_value());
}

TEST_F(ZVRequestCacheTest, IndexIsLoadedAtStart) {
    {
        const auto first = ZVRequestCache::create();
        first->setData("a", kUrlA);
        settle(*first);
        // Runs the delayed save, so the second cache has an index on disk to load.
        env_.runFor(0.3);
    }
    const auto second = ZVRequestCache::create();
    EXPECT_EQ(second->dataWithUrl(kUrlA), "a");
}

TEST_F(ZVRequestCacheTest, UnusableIndexIsIgnoredAndReported) {
    // The first text is well formed but has an array as its root; the second breaks off inside a
    // key. Each has its own message.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>",
         "Response cache: ignoring deployCache.plist: the root is not a dictionary"},
        {"<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>",
         "Response cache: ignoring deployCache.plist: not a readable property list"},
    };
    for (const auto& [content, line] : cases) {
        // The index is read during create(), so the bad content has to be in place before it.
        ASSERT_TRUE(Files::writeAtomically(indexPath(), content));
        std::vector<std::string> lines;
        const auto previous = kit::Log::setSink([&](std::string_view l) { lines.emplace_back(l); });
        const auto cache = ZVRequestCache::create();
        // Put back before the checks, so the sink that captures the local vector is not left
        // installed and only lines logged during create() are compared.
        kit::Log::setSink(previous);
        EXPECT_EQ(lines, std::vector<std::string>{line});
        EXPECT_FALSE(cache->getValueFormMapDictionary("x").has_value());
    }
}

TEST_F(ZVRequestCacheTest, RemovesEntriesOlderThanTheLimit) {
    const auto cache = ZVRequestCache::create();
    cache->setData("a", kUrlA);
    settle(*cache);
    env_.runFor(10);
    cache->setData("b", kUrlB);
    settle(*cache);

    cache->removeFile(10);  // A is exactly 10 s old: not more than the limit
    EXPECT_TRUE(cache->getValueFormMapDictionary(kUrlA).has_value());
    EXPECT_EQ(cache->dataWithUrl(kUrlA), "a");

    // A is now 10.001 s old and over the limit of 10, while B is only 0.001 s old and stays.
    env_.clock().advance(kit::seconds(0.001));
    cache->removeFile(10);
    EXPECT_FALSE(cache->getValueFormMapDictionary(kUrlA).has_value());
    EXPECT_FALSE(Files::exists(folder() / fileName(kUrlA)));
    EXPECT_EQ(indexOnDisk()->size(), 1u);

    // With a limit of 0, B's age of 0.001 s is already too much.
    cache->removeFile(0);
    EXPECT_FALSE(cache->dataWithUrl(kUrlB).has_value());
    // No time was run after the removal, so removeFile itself must have saved the index, down to
    // an empty dictionary.
    EXPECT_EQ(indexOnDisk()->size(), 0u);
}

TEST_F(ZVRequestCacheTest, SharedCacheAnswersAgeAndLookups) {
    ZVRequestCache::sharedCache().setData("a", kUrlA);
    settle(ZVRequestCache::sharedCache());
    env_.runFor(2.5);
    EXPECT_DOUBLE_EQ(ZVRequestCache::validityCacheDate(kUrlA), 2.5);
    // An address without an entry reports this very large age rather than zero, so it never looks
    // fresh.
    EXPECT_DOUBLE_EQ(ZVRequestCache::validityCacheDate(kUrlB), 64092211200.0);
    EXPECT_EQ(ZVRequestCache::cacheForURL(kUrlA), "a");
    ZVRequestCache::removeCache(1);
    EXPECT_FALSE(ZVRequestCache::cacheForURL(kUrlA).has_value());
}

TEST_F(ZVRequestCacheTest, IndexNamesOutsideTheFolderAreNeverUsed) {
    const auto outside = env_.runtime().dataFolder().library() / "keep.txt";
    ASSERT_TRUE(Files::writeAtomically(outside, "keep"));
    // From the cache folder, the first name climbs two levels and lands on keep.txt in Library;
    // the second names the folder's own parent. Both have time 0 and are otherwise shaped like
    // real entries.
    PropertyList::StringArrayDictionary tampered = {
        {kUrlA, {"../../Library/keep.txt", "0.000000", kUrlA}},
        {kUrlB, {"..", "0.000000", kUrlB}},
    };
    ASSERT_TRUE(Files::writeAtomically(indexPath(), PropertyList::serialize(tampered)));

    const auto cache = ZVRequestCache::create();
    EXPECT_FALSE(cache->dataWithUrl(kUrlA).has_value());
    // Removal is the dangerous direction: following these names would delete keep.txt or the
    // parent folder, which the last two checks rule out.
    cache->removeDataWithkey(kUrlA);
    cache->removeDataWithkey(kUrlB);
    EXPECT_EQ(Files::read(outside), "keep");
    EXPECT_TRUE(Files::isDirectory(folder()));
}

// A runtime of its own on a given data folder, for the writer processes of the crash test.
struct FolderRuntime {
    explicit FolderRuntime(const std::filesystem::path& root) {
        kit::Runtime::Options options;
        options.dataFolder = root;
        options.settings = kit::Settings(kit::Json{{"app", {{"shortVersion", "2.3.0"}}}});
        options.clock = &clock;
        runtime = std::make_unique<kit::Runtime>(std::move(options));
    }
    // Declared before runtime so that it is destroyed after it: the runtime keeps a pointer to
    // this clock.
    kit::ManualClock clock;
    std::unique_ptr<kit::Runtime> runtime;
};

// Runs in a forked child: saves the index again and again, storing a new entry before every other
// save, and writes one byte to `ready` after each save, until it is killed.
[[noreturn]] void writeUntilKilled(const std::filesystem::path& root, int ready, int round) {
    FolderRuntime env(root);
    const auto cache = ZVRequestCache::create();
    // Must equal the payload in the parent test, which compares every listed file with it.
    const std::string payload(2000, 'p');
    for (int i = 0;; ++i) {
        if (i % 2 == 0) {
            // Round and step make the address unique, such as "?3-4" for round 3, step 4, so
            // entries pile up across rounds instead of being replaced.
            cache->writeData(payload, std::string(kUrlB) + "?" + std::to_string(round) + "-" + std::to_string(i));
        }
        // _exit skips the exit handlers and static destructors inherited from the parent. Codes 2
        // and 3 tell a failed save from a failed write to the pipe.
        if (!cache->saveDeployDictionary()) ::_exit(2);
        const char done = 1;
        if (::write(ready, &done, 1) != 1) ::_exit(3);
    }
}

// A process killed while it rewrites the index leaves the old or the new index, never a torn one.
// The children are forked while this process runs no other thread; each makes its own runtime.
TEST(ZVRequestCacheCrash, KilledWriterNeverLeavesATornIndex) {
    zova::test::TemporaryFolder folder;
    const auto root = folder.path() / "data";
    const auto cacheFolder = root / "Documents" / "2.3.0_buildInCache.bundle";
    const std::string payload(2000, 'p');
    {
        FolderRuntime env(root);
        const auto cache = ZVRequestCache::create();
        // Long addresses make an index of some 300 KB, so a kill lands inside its writes.
        const std::string query(1000, 'q');
        for (int i = 0; i < 150; ++i) cache->setData(payload, std::string(kUrlA) + "?" + query + std::to_string(i));
        cache->waitUntilWritesFinished();
        // Saves directly, because no main loop runs here to fire the delayed save.
        ASSERT_TRUE(cache->saveDeployDictionary());
        // The block ends after this, destroying cache and runtime before the first fork.
        env.runtime->globalQueue().waitIdle();
    }

    for (int round = 0; round < 20; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            writeUntilKilled(root, ready[1], round);
        }
        ::close(ready[1]);
        // Let the child finish a few saves, then kill it during a later one.
        for (int seen = 0; seen < 1 + round % 4; ++seen) {
            char done = 0;
            // The parent has closed its own write end, so a child that exits early makes read
            // return 0 here instead of blocking forever.
            ASSERT_EQ(::read(ready[0], &done, 1), 1) << "the writer stopped early";
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(ready[0]);
        // A child that left through _exit was not ended by a signal and fails here, so its round
        // does not count as a kill.
        ASSERT_TRUE(WIFSIGNALED(status));

        const auto text = Files::read(cacheFolder / "deployCache.plist");
        ASSERT_TRUE(text.has_value());
        const auto index = PropertyList::parseDictionary(*text);
        ASSERT_TRUE(index.has_value()) << "torn index after round " << round;
        // The child stores an entry before its first save, so after one reported save there are at
        // least 151.
        EXPECT_GT(index->size(), 150u);
        for (const auto& [key, entry] : *index) {
            ASSERT_EQ(entry.size(), 3u) << key;
            // This holds only if a data file is finished before the index that names it is saved.
            EXPECT_EQ(Files::read(cacheFolder / entry[0]), payload) << "a listed file is complete";
        }
    }
}

// Stores, lookups and index saves at once; run under the thread sanitizer.
class ZVRequestCacheConcurrencyTest : public ZVRequestCacheTest {};

TEST_F(ZVRequestCacheConcurrencyTest, ConcurrentStoresAndLookups) {
    const auto cache = ZVRequestCache::create();
    constexpr int kAddresses = 40;
    auto url = [](int i) { return std::string(kUrlA) + "/" + std::to_string(i); };
    // Length and letter both depend on the index: 1 gives 501 times 'b', 27 gives 527 times 'b'.
    // Mixed-up or partial data therefore never equals the expected text.
    auto payload = [](int i) { return std::string(500 + i, static_cast<char>('a' + i % 26)); };

    std::atomic<bool> stop{false};
    std::atomic<int> tornReads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&, r] {
            while (!stop.load()) {
                // Reader r takes every third address from r on, so the three readers together
                // cover all 40.
                for (int i = r; i < kAddresses; i += 3) {
                    const auto data = cache->dataWithUrl(url(i));
                    // No data is fine, since the address may not be stored yet; only data that
                    // differs from its payload counts.
                    if (data && *data != payload(i)) ++tornReads;
                    cache->getValueFormMapDictionary(url(i));
                }
            }
        });
    }
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < kAddresses; ++i) {
            cache->setData(payload(i), url(i));
            // At i = 0, 8, 16, 24 and 32 the loop runs 0.31 s, just over the 0.3 s delay, so a
            // save can fall due between stores.
            if (i % 8 == 0) env_.runFor(0.31);  // index saves on the main thread while writes go on
        }
    }
    settle(*cache);
    env_.runFor(0.3);
    // Set only after the last save, so the readers also overlap with that one.
    stop = true;
    for (auto& reader : readers) reader.join();

    EXPECT_EQ(tornReads.load(), 0);
    const auto index = indexOnDisk();
    ASSERT_TRUE(index.has_value());
    // Three rounds over the same 40 addresses replace entries and must not add any.
    EXPECT_EQ(index->size(), static_cast<std::size_t>(kAddresses));
    for (int i = 0; i < kAddresses; ++i) EXPECT_EQ(cache->dataWithUrl(url(i)), payload(i));
}

}  // namespace
