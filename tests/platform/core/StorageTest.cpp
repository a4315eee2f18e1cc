/*
 * Exercises the on-disk stores, from plain file helpers up to the preferences and keychain built
 * on files. The tests work in temporary folders and check contents, permission bits and leftover
 * files after writes, removals and damage. Persistence is checked by opening a second object on
 * the same path and reading back what the first one stored. Damaged stores are expected to open as
 * empty and to accept new values, while a log sink captures or silences their report.
 */
#include "platform/core/Files.h"
#include "platform/core/Keychain.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"

#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <limits>
#include <thread>
#include <vector>

namespace kit {
namespace {

using zova::test::TemporaryFolder;

// Returns only the nine permission bits; the mask drops the file type that st_mode also carries. A
// failed stat gives 0, which matches none of the modes expected below, so a missing file fails the
// comparison.
unsigned permissions(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 0777;
}

TEST(FilesTest, AtomicWriteCreatesPrivateFoldersAndFilesAndReplacesWhole) {
    TemporaryFolder temp;
    const auto file = temp.path() / "a" / "b" / "data.bin";
    // The length is given because the text contains a zero byte; without it the string would end
    // after the x.
    const std::string binary("x\0y\xff", 4);
    ASSERT_TRUE(Files::writeAtomically(file, binary));
    EXPECT_EQ(Files::read(file), binary);
    EXPECT_EQ(permissions(file), 0600u);
    EXPECT_EQ(permissions(temp.path() / "a"), 0700u);
    EXPECT_EQ(permissions(temp.path() / "a" / "b"), 0700u);

    // The new content is shorter than the old, so a write that reused the file without truncating
    // it would leave a tail behind.
    ASSERT_TRUE(Files::writeAtomically(file, "short"));
    EXPECT_EQ(Files::read(file), "short");
    // No temporary file is left beside it.
    EXPECT_EQ(Files::walk(temp.path() / "a" / "b").size(), 1u);
}

TEST(FilesTest, FailuresAreResultsNotCrashes) {
    TemporaryFolder temp;
    EXPECT_FALSE(Files::read(temp.path() / "missing").has_value());
    EXPECT_FALSE(Files::fileSize(temp.path() / "missing").has_value());
    // Removing something that is not there counts as success, because the wanted end state already
    // holds. Reading it or asking its size gives an empty result instead.
    EXPECT_TRUE(Files::remove(temp.path() / "missing"));
    ASSERT_TRUE(Files::writeAtomically(temp.path() / "plain", "x"));
    // A folder cannot be made below a file.
    EXPECT_FALSE(Files::writeAtomically(temp.path() / "plain" / "child", "x"));
    EXPECT_FALSE(Files::setExcludedFromBackup(temp.path() / "missing", true));
    EXPECT_TRUE(Files::walk(temp.path() / "missing").empty());
}

// The process id of a child that has already ended: a process that surely no longer runs.
pid_t endedProcess() {
    // The child leaves through _exit so that it runs none of the test program's exit handlers and
    // flushes no copied output. Waiting for it matters too: until it is reaped, its process id
    // still exists.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Only the temporaries of this very file, of the exact "<name>.tmp<pid>.<random>" form, of a
// process that has ended, go; everything else beside the file stays.
TEST(FilesTest, RemovesOnlyStaleTemporariesOfTheGivenFile) {
    TemporaryFolder temp;
    const auto file = temp.path() / "keychain.json";
    const std::string dead = std::to_string(endedProcess());
    const std::string alive = std::to_string(::getpid());
    // The flag says whether the file should be removed. Only the two names with a dead process id
    // and an all-digit suffix qualify. The others each miss one part of the form: a live process,
    // a letter in the suffix, no suffix, no process id, or another base name.
    const std::vector<std::pair<std::string, bool>> names = {
        {"keychain.json", false},
        {"keychain.json.tmp" + dead + ".1234567890123", true},
        {"keychain.json.tmp" + dead + ".0", true},
        {"keychain.json.tmp" + alive + ".42", false},      // this process may be writing it now
        {"keychain.json.tmp" + dead + ".42x", false},
        {"keychain.json.tmp" + dead, false},
        {"keychain.json.tmp.42", false},
        {"keychain.json.tmpx.42", false},
        {"keychain.json.corrupt-20260101T000000Z", false},
        {"other.json.tmp" + dead + ".42", false},
        {"xkeychain.json.tmp" + dead + ".42", false},
    };
    for (const auto& [name, stale] : names) ASSERT_TRUE(Files::writeAtomically(temp.path() / name, "x"));
    // The name has the stale form in full, but this is a folder. It must survive and is not
    // counted, so the result stays at 2.
    ASSERT_TRUE(Files::createDirectories(temp.path() / ("keychain.json.tmp" + dead + ".7")));

    EXPECT_EQ(Files::removeStaleTemporaries(file), 2u);
    for (const auto& [name, stale] : names) EXPECT_EQ(Files::exists(temp.path() / name), !stale) << name;
    EXPECT_TRUE(Files::isDirectory(temp.path() / ("keychain.json.tmp" + dead + ".7"))) << "folders are not ours";
    EXPECT_EQ(Files::removeStaleTemporaries(temp.path() / "missing" / "file"), 0u);
}

TEST(FilesTest, AtomicWritesLeaveNothingBesideTheFile) {
    TemporaryFolder temp;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Files::writeAtomically(temp.path() / "a.json", std::to_string(i)));
    EXPECT_EQ(Files::read(temp.path() / "a.json"), "2");
    // Counts the raw directory entries, so a leftover temporary would show whatever its name is.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 1);
}

TEST(FilesTest, MovingACorruptFileAsideKeepsItsBytesUnderAFreshName) {
    TemporaryFolder temp;
    const auto file = temp.path() / "defaults.json";
    std::vector<std::filesystem::path> aside;
    // The same path is damaged twice in quick succession, so the second name must differ even if
    // both moves fall within one second; otherwise the first copy would be overwritten.
    for (const char* content : {"first", "second"}) {
        ASSERT_TRUE(Files::writeAtomically(file, content));
        const auto moved = Files::moveAsideCorrupt(file);
        ASSERT_TRUE(moved.has_value());
        EXPECT_FALSE(Files::exists(file));
        EXPECT_EQ(Files::read(*moved), content);
        EXPECT_EQ(permissions(*moved), 0600u);
        EXPECT_TRUE(moved->filename().string().starts_with("defaults.json.corrupt-")) << *moved;
        aside.push_back(*moved);
    }
    EXPECT_NE(aside[0], aside[1]);
    EXPECT_FALSE(Files::moveAsideCorrupt(file).has_value()) << "nothing to move";
}

TEST(FilesTest, WalkReportsSizesAndRemoveTakesWholeTrees) {
    TemporaryFolder temp;
    ASSERT_TRUE(Files::writeAtomically(temp.path() / "t" / "one", "12345"));
    ASSERT_TRUE(Files::writeAtomically(temp.path() / "t" / "sub" / "two", "12"));
    std::uint64_t total = 0;
    int files = 0;
    for (const auto& entry : Files::walk(temp.path() / "t")) {
        // Walk also reports folders, such as sub, so they are skipped before counting. The two
        // files hold 5 and 2 bytes, 7 in total.
        if (!entry.isDirectory) {
            total += entry.size;
            ++files;
        }
    }
    EXPECT_EQ(files, 2);
    EXPECT_EQ(total, 7u);
    EXPECT_TRUE(Files::remove(temp.path() / "t"));
    EXPECT_FALSE(Files::exists(temp.path() / "t"));
}

TEST(FilesTest, ExcludedFromBackupMark) {
    TemporaryFolder temp;
    const auto file = temp.path() / "cache";
    ASSERT_TRUE(Files::writeAtomically(file, "x"));
    EXPECT_FALSE(Files::isExcludedFromBackup(file));
    // The mark needs extended attributes, which some file systems lack. The test is skipped there,
    // because a failure would say nothing about the code.
    if (!Files::setExcludedFromBackup(file, true)) {
        GTEST_SKIP() << "this file system keeps no user extended attributes";
    }
    EXPECT_TRUE(Files::isExcludedFromBackup(file));
    EXPECT_TRUE(Files::setExcludedFromBackup(file, false));
    EXPECT_FALSE(Files::isExcludedFromBackup(file));
}

TEST(DataFolderTest, CreatesTheStandardFoldersPrivately) {
    TemporaryFolder temp;
    DataFolder folder(temp.path() / "zova");
    // The root is checked along with its subfolders, since it too is created here and must be
    // closed to other users.
    for (const auto& path : {folder.root(), folder.documents(), folder.caches(), folder.library()}) {
        EXPECT_TRUE(Files::isDirectory(path)) << path;
        EXPECT_EQ(permissions(path), 0700u) << path;
    }
}

TEST(UserDefaultsTest, TypedValuesConvertAsThePlatformDoes) {
    TemporaryFolder temp;
    UserDefaults defaults(temp.path() / "defaults.json");
    defaults.setString("12abc", "text");
    defaults.setString("YES", "yes");
    defaults.setInteger(7, "int");
    defaults.setDouble(2.5, "double");
    defaults.setBool(true, "flag");

    struct Row {
        const char* key;
        bool asBool;
        long long asInteger;
        double asDouble;
        std::optional<std::string> asString;
    };
    // Text converts by its leading number, so 12abc reads as 12, while YES is true as a bool but 0
    // as a number. A double loses its fraction as an integer: 2.5 gives 2. A stored bool reads as
    // 1 but has no text form, and an absent key gives false, 0 and no string.
    const Row rows[] = {
        {"text", true, 12, 12.0, "12abc"},
        {"yes", true, 0, 0.0, "YES"},
        {"int", true, 7, 7.0, "7"},
        {"double", true, 2, 2.5, "2.5"},
        {"flag", true, 1, 1.0, std::nullopt},
        {"absent", false, 0, 0.0, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(defaults.boolForKey(row.key), row.asBool);
        EXPECT_EQ(defaults.integerForKey(row.key), row.asInteger);
        EXPECT_DOUBLE_EQ(defaults.doubleForKey(row.key), row.asDouble);
        EXPECT_EQ(defaults.stringForKey(row.key), row.asString);
    }
}

// A stored number out of the integer range reads as the nearest limit (NaN as 0), never as
// whatever an out-of-range conversion happens to give.
TEST(UserDefaultsTest, IntegerReadsOfHugeNumbersSaturate) {
    TemporaryFolder temp;
    UserDefaults defaults(temp.path() / "defaults.json");
    constexpr auto max = std::numeric_limits<long long>::max();
    constexpr auto min = std::numeric_limits<long long>::min();
    // The edge is at 2^63. As a double, 9223372036854775808.0 is one above the largest long long
    // and must be clamped, while its negative is exactly the smallest and fits. The unsigned 1 <<
    // 63 tests the same edge without floating point, and the last two rows show that the limits
    // themselves come back unchanged.
    const std::pair<Json, long long> cases[] = {
        {1e300, max},
        {-1e300, min},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), max},
        {-std::numeric_limits<double>::infinity(), min},
        {9223372036854775808.0, max},
        {-9223372036854775808.0, min},
        {std::uint64_t{1} << 63, max},
        {max, max},
        {min, min},
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored.dump());
        defaults.setObject(stored, "number");
        EXPECT_EQ(defaults.integerForKey("number"), expected);
    }
}

TEST(UserDefaultsTest, PersistsThroughSynchronizeAndRemoves) {
    TemporaryFolder temp;
    const auto file = temp.path() / "prefs" / "defaults.json";
    {
        UserDefaults defaults(file);
        defaults.setString("zhang.san", "userName");
        defaults.setObject(Json{{"a", 1}}, "object");
        defaults.setBool(true, "gone");
        // Removed before the first synchronize, so the key must not appear in the file at all.
        defaults.removeObjectForKey("gone");
        EXPECT_TRUE(defaults.synchronize());
        EXPECT_EQ(permissions(file), 0600u);
    }
    // The first object has gone out of scope, so these values can only come from the file.
    UserDefaults reread(file);
    EXPECT_EQ(reread.stringForKey("userName"), "zhang.san");
    EXPECT_EQ(reread.objectForKey("object"), (Json{{"a", 1}}));
    EXPECT_FALSE(reread.objectForKey("gone").has_value());
}

// Setting what is already held writes nothing; a different value, or the same number as another
// type (stored differently), is written.
TEST(UserDefaultsTest, SynchronizeWritesOnlyWhatChanged) {
    TemporaryFolder temp;
    const auto file = temp.path() / "defaults.json";
    struct Case {
        const char* name;
        std::function<void(UserDefaults&)> set;
        bool written;
    };
    // Each setter is applied to a store that already holds https, page, object and count but not
    // fresh. Only the last four change something; setDouble(1) counts because the stored integer 1
    // becomes 1.0.
    const Case cases[] = {
        {"the same bool", [](UserDefaults& d) { d.setBool(true, "https"); }, false},
        {"the same text", [](UserDefaults& d) { d.setString("page_view_login", "page"); }, false},
        {"the same object", [](UserDefaults& d) { d.setObject(Json{{"a", 1}}, "object"); }, false},
        {"another bool", [](UserDefaults& d) { d.setBool(false, "https"); }, true},
        {"another text", [](UserDefaults& d) { d.setString("page_view_crm", "page"); }, true},
        {"the number as a double", [](UserDefaults& d) { d.setDouble(1, "count"); }, true},
        {"a new key", [](UserDefaults& d) { d.setInteger(0, "fresh"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults defaults(file);
        defaults.setBool(true, "https");
        defaults.setString("page_view_login", "page");
        defaults.setObject(Json{{"a", 1}}, "object");
        defaults.setInteger(1, "count");
        // Puts the key back to absent whatever the file held at the start, so the last case really
        // adds it.
        defaults.removeObjectForKey("fresh");
        ASSERT_TRUE(defaults.synchronize());
        // Another hand on the file: a write shows as its bytes coming back.
        ASSERT_TRUE(Files::writeAtomically(file, "{}"));
        c.set(defaults);
        ASSERT_TRUE(defaults.synchronize());
        // If synchronize had nothing to write, the file still holds the two planted bytes; after a
        // real write it holds the full set of values again.
        EXPECT_EQ(Files::read(file) != "{}", c.written);
    }
}

TEST(UserDefaultsTest, TornFileIsReportedAndTreatedAsEmpty) {
    TemporaryFolder temp;
    const auto file = temp.path() / "defaults.json";
    // Three kinds of damage: JSON cut off in the middle, valid JSON whose top level is an array
    // and not an object, and bytes that are not UTF-8.
    for (const char* torn : {"{\"userName\": \"zh", "[1,2]", "\xff\xfe"}) {
        SCOPED_TRACE(torn);
        ASSERT_TRUE(Files::writeAtomically(file, torn));
        std::vector<std::string> lines;
        // The sink writes into a local vector, so the previous sink is put back before that vector
        // goes away.
        auto previous = Log::setSink([&](std::string_view line) { lines.emplace_back(line); });
        {
            // No synchronize is called in this scope, yet the new value must be on disk once the
            // object is gone, as the reopening below shows.
            UserDefaults defaults(file);
            EXPECT_FALSE(defaults.stringForKey("userName").has_value());
            defaults.setString("fresh", "userName");
        }
        Log::setSink(std::move(previous));
        // Exactly one line: the damage is reported once on opening, and neither the read nor the
        // save adds another.
        EXPECT_EQ(lines.size(), 1u);
        EXPECT_EQ(UserDefaults(file).stringForKey("userName"), "fresh");
    }
}

TEST(UserDefaultsConcurrency, ConcurrentWritersAndReaders) {
    TemporaryFolder temp;
    UserDefaults defaults(temp.path() / "defaults.json");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Each thread writes only its own key but reads its neighbour's, so reads and
                // writes of one key overlap. Synchronize is called at 0, 50, 100 and 150, so
                // saving overlaps with them too.
                defaults.setInteger(i, "key" + std::to_string(t));
                (void)defaults.integerForKey("key" + std::to_string((t + 1) % 4));
                if (i % 50 == 0) defaults.synchronize();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // With a single writer per key the last value is certain: the loop ends at 199, whatever the
    // interleaving.
    for (int t = 0; t < 4; ++t) EXPECT_EQ(defaults.integerForKey("key" + std::to_string(t)), 199);
}

TEST(KeychainTest, GenericItemsAndKeysSurviveReopeningWithAnyBytes) {
    TemporaryFolder temp;
    const auto file = temp.path() / "keychain.json";
    // The length is explicit because the first byte is zero. Together with 0xff, which is not
    // valid UTF-8, it shows that values are kept as raw bytes although the store is a JSON file.
    const std::string bytes("\0\x01\xff", 3);
    {
        Keychain keychain(file);
        EXPECT_TRUE(keychain.setGenericPassword("com.zova.sales", "UUID", "ABC-123"));
        EXPECT_TRUE(keychain.setGenericPassword("com.zova.sales", "other", bytes));
        EXPECT_TRUE(keychain.setKey("RSAUtil_PubKey", bytes));
        EXPECT_TRUE(keychain.removeGenericPassword("com.zova.sales", "other"));
        // Removing an unknown item succeeds, as removing a missing file does.
        EXPECT_TRUE(keychain.removeGenericPassword("nobody", "nothing"));
    }
    EXPECT_EQ(permissions(file), 0600u);
    Keychain reopened(file);
    // The removed item stays gone after reopening, and its removal leaves the other item of the
    // same service in place.
    EXPECT_EQ(reopened.genericPassword("com.zova.sales", "UUID"), "ABC-123");
    EXPECT_FALSE(reopened.genericPassword("com.zova.sales", "other").has_value());
    EXPECT_EQ(reopened.key("RSAUtil_PubKey"), bytes);
}

TEST(KeychainTest, CorruptStoreIsReportedAndReplaced) {
    TemporaryFolder temp;
    const auto file = temp.path() / "keychain.json";
    // The first is no JSON at all. The others parse but have the wrong shape inside: a number in
    // place of the item table, a number as an item's value, and a key whose text is not accepted.
    for (const char* corrupt : {"not json", "{\"generic\": 5}", "{\"generic\": {\"s\": {\"a\": 1}}}",
                                "{\"keys\": {\"t\": \"zz\"}}"}) {
        SCOPED_TRACE(corrupt);
        ASSERT_TRUE(Files::writeAtomically(file, corrupt));
        auto previous = Log::setSink([](std::string_view) {});
        // The sink is silenced only around the constructor, because the store is read and its
        // damage reported on opening.
        Keychain keychain(file);
        Log::setSink(std::move(previous));
        EXPECT_FALSE(keychain.genericPassword("s", "a").has_value());
        EXPECT_FALSE(keychain.key("t").has_value());
        EXPECT_TRUE(keychain.setGenericPassword("s", "a", "value"));
        // Read through a second object while the first is still alive, so the set call itself must
        // have replaced the damaged file, not a later destructor.
        EXPECT_EQ(Keychain(file).genericPassword("s", "a"), "value");
    }
}

}  // namespace
}  // namespace kit
