/*
 * Lets four threads write, read and remove the same twenty keys through one cache, then reopens
 * the folder to see what was stored. Each value carries its own key, so a mixed-up or half-written
 * object is noticed whichever thread wrote it.
 */
#include "foundation/ui/KeyValueCache.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(KeyValueCacheConcurrency, WritersAndReadersOnManyThreadsSeeWholeObjects) {
    zova::test::TemporaryFolder folder;
    KeyValueCache cache(folder.path() / "store");
    constexpr int kThreads = 4;
    constexpr int kKeys = 20;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&cache, t] {
            for (int k = 0; k < kKeys; ++k) {
                const std::string key = "key" + std::to_string(k);
                // Threads overwrite each other's "writer" value freely, so only "key" has a
                // predictable content and is checked.
                cache.setObject(kit::Json{{"writer", t}, {"key", k}}, key);
                // Every fifth key is also removed, by any thread; the others are only ever rewritten.
                if (k % 5 == 0) {
                    cache.removeObjectForKey(key);
                    continue;
                }
                const auto read = cache.objectForKey(key);
                // Sound only for keys that no thread removes; a failure here ends this thread's
                // loop, not the others.
                ASSERT_TRUE(read);
                EXPECT_EQ((*read)["key"], k);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // A second cache on the same folder has to read what the first one left on disk.
    KeyValueCache reopened(folder.path() / "store");
    for (int k = 0; k < kKeys; ++k) {
        const auto value = reopened.objectForKey("key" + std::to_string(k));
        if (k % 5 != 0) {
            ASSERT_TRUE(value) << k;
            EXPECT_EQ((*value)["key"], k);
        }
    }
}

}  // namespace
