/*
 * Checks that guarded array, dictionary and string calls do their work when the arguments fit, and
 * otherwise leave the data unchanged and post a notification about the refusal. The Guarded
 * fixture switches the guard on, gathers the user info of those notifications in a list and
 * switches the guard off at the end, so a test compares the list with the calls it made. Two tests
 * work without the fixture: one expects the same refusals with nothing posted while the guard is
 * off, the other counts reports posted from several threads at once.
 */
#include "platform/services/CrashGuard.h"

#include "platform/core/Runtime.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace kit {
namespace {

// The guard switched on, with its notifications collected.
class Guarded : public zova::test::RuntimeTest {
protected:
    // The callback appends without a lock, and the tests read `reports` straight after a call, so
    // they depend on delivery finishing before the refused call returns.
    Guarded() {
        CrashGuard::makeEffective();
        subscription = env_.runtime().notificationCenter().addObserver(
            CrashGuard::kNotification, [this](const Notification& n) { reports.push_back(n.userInfo); });
    }
    // The switch is not part of the fixture object, so left on it would carry over into later
    // tests of the same process.
    ~Guarded() override { CrashGuard::reset(); }

    std::vector<Json> reports;
    // Declared after `reports` because members are destroyed in reverse order: the subscription
    // goes before the list its callback appends to.
    Subscription subscription;
};

TEST_F(Guarded, ArrayOperationsInRangeWorkAndOthersChangeNothing) {
    std::vector<int> values{1, 2, 3};
    ASSERT_TRUE(CrashGuard::objectAtIndex(values, 2));
    EXPECT_EQ(*CrashGuard::objectAtIndex(values, 2), 3);
    // An insert may name the index equal to the size. The list goes from 1, 2, 3 to 1, 2, 3, 4,
    // then 9, 2, 3, 4, then 9, 3, 4.
    EXPECT_TRUE(CrashGuard::insertObjectAtIndex(values, 4, 3));  // at the end
    EXPECT_TRUE(CrashGuard::replaceObjectAtIndex(values, 0, 9));
    EXPECT_TRUE(CrashGuard::removeObjectAtIndex(values, 1));
    EXPECT_EQ(values, (std::vector<int>{9, 3, 4}));
    EXPECT_TRUE(reports.empty());

    struct Case {
        const char* operation;
        bool (*call)(std::vector<int>&);
    };
    // With three elements, index 3 is the first one refused for reading and removing, while
    // inserting still accepts 3 and is first refused at 4.
    const Case cases[] = {
        {"objectAtIndex", [](std::vector<int>& v) { return CrashGuard::objectAtIndex(v, 3) != nullptr; }},
        {"objectAtIndex", [](std::vector<int>& v) { return CrashGuard::objectAtIndex(v, -1) != nullptr; }},
        {"insertObjectAtIndex", [](std::vector<int>& v) { return CrashGuard::insertObjectAtIndex(v, 0, 4); }},
        {"insertObjectAtIndex", [](std::vector<int>& v) { return CrashGuard::insertObjectAtIndex(v, 0, -1); }},
        {"removeObjectAtIndex", [](std::vector<int>& v) { return CrashGuard::removeObjectAtIndex(v, 3); }},
        {"replaceObjectAtIndex", [](std::vector<int>& v) { return CrashGuard::replaceObjectAtIndex(v, 5, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        reports.clear();
        EXPECT_FALSE(c.call(values));
        EXPECT_EQ(values, (std::vector<int>{9, 3, 4}));
        // Stops here on a wrong count, since the lines below index the first report.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0][CrashGuard::kOperationKey], c.operation);
        EXPECT_TRUE(reports[0][CrashGuard::kReasonKey].is_string());
        EXPECT_TRUE(reports[0][CrashGuard::kOutcomeKey].is_string());
    }
    std::vector<int> empty;
    EXPECT_FALSE(CrashGuard::objectAtIndex(empty, 0));
}

TEST_F(Guarded, JsonValuesOfTheWrongKindAreReported) {
    const Json list = {1, 2};
    const Json map = {{"a", 1}};
    Json target = map;
    EXPECT_EQ(*CrashGuard::objectAtIndex(list, 1), 2);
    EXPECT_EQ(*CrashGuard::objectForKey(map, "a"), 1);
    EXPECT_FALSE(CrashGuard::objectForKey(map, "missing"));
    EXPECT_TRUE(CrashGuard::setObjectForKey(target, "b", nullptr));
    EXPECT_TRUE(target["b"].is_null());
    EXPECT_TRUE(reports.empty());

    // Five refusals follow, one report each: an index into a map, an index equal to the list's
    // size, a key on a list, a key set on a text and a discarded value. A key that is merely
    // missing, as above, gives null without a report, and a JSON null is a value that can be
    // stored.
    EXPECT_FALSE(CrashGuard::objectAtIndex(map, 0));
    EXPECT_FALSE(CrashGuard::objectAtIndex(list, 2));
    EXPECT_FALSE(CrashGuard::objectForKey(list, "a"));
    Json text = "not a dictionary";
    EXPECT_FALSE(CrashGuard::setObjectForKey(text, "a", 1));
    EXPECT_EQ(text, "not a dictionary");
    EXPECT_FALSE(CrashGuard::setObjectForKey(target, "c", Json(Json::value_t::discarded)));
    EXPECT_FALSE(target.contains("c"));
    EXPECT_EQ(reports.size(), 5u);
}

TEST_F(Guarded, TextsAreCutInUtf16UnitsAndBadRangesGiveNothing) {
    const std::string text = "商户😀ab";  // 2 + 2 + 2 units
    struct Case {
        const char* what;
        std::string result;
        std::string expected;
        bool reported;
    };
    // The calls run while this array is built, so their reports are in before the loop starts and
    // are compared as a total, here seven. Index 3 falls between the two halves of the emoji,
    // which occupies units 2 and 3. A refused cut gives an empty text, but a refused replacement
    // gives back the original. In the last case start plus length would overflow a signed 64-bit
    // sum.
    const Case cases[] = {
        {"from 2", CrashGuard::substringFromIndex(text, 2), "😀ab", false},
        {"from the end", CrashGuard::substringFromIndex(text, 6), "", false},
        {"from past the end", CrashGuard::substringFromIndex(text, 7), "", true},
        {"from inside a pair", CrashGuard::substringFromIndex(text, 3), "", true},
        {"to 4", CrashGuard::substringToIndex(text, 4), "商户😀", false},
        {"to -1", CrashGuard::substringToIndex(text, -1), "", true},
        {"range 4, 2", CrashGuard::substringWithRange(text, 4, 2), "ab", false},
        {"range 5, 2", CrashGuard::substringWithRange(text, 5, 2), "", true},
        {"range -1, 1", CrashGuard::substringWithRange(text, -1, 1), "", true},
        {"replace 0, 2", CrashGuard::stringByReplacingCharactersInRange(text, 0, 2, "门店"), "门店😀ab", false},
        {"replace 6, 0", CrashGuard::stringByReplacingCharactersInRange(text, 6, 0, "!"), "商户😀ab!", false},
        {"replace 5, 9", CrashGuard::stringByReplacingCharactersInRange(text, 5, 9, "!"), text, true},
        {"replace huge", CrashGuard::stringByReplacingCharactersInRange(text, 1, 0x7fffffffffffffffL, "!"), text,
         true},
    };
    std::size_t expectedReports = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result, c.expected);
        expectedReports += c.reported ? 1 : 0;
    }
    EXPECT_EQ(reports.size(), expectedReports);
    EXPECT_EQ(CrashGuard::characterAtIndex(text, 0), u'商');
    // Unlike the cuts, reading a single unit may return half of a pair: this is the emoji's first
    // half.
    EXPECT_EQ(CrashGuard::characterAtIndex(text, 2), u'\xD83D');
    EXPECT_FALSE(CrashGuard::characterAtIndex(text, 6));
}

TEST(CrashGuardOff, RefusesTheSameCallsWithoutATrace) {
    zova::test::TestRuntime env;
    CrashGuard::reset();
    int posted = 0;
    const Subscription subscription = env.runtime().notificationCenter().addObserver(
        CrashGuard::kNotification, [&posted](const Notification&) { ++posted; });
    std::vector<int> values;
    EXPECT_FALSE(CrashGuard::removeObjectAtIndex(values, 0));
    EXPECT_EQ(CrashGuard::substringFromIndex("abc", 9), "");
    EXPECT_EQ(posted, 0);
    EXPECT_FALSE(CrashGuard::isEffective());
}

TEST(CrashGuardConcurrency, ReportsFromSeveralThreadsAllArrive) {
    zova::test::TestRuntime env;
    CrashGuard::makeEffective();
    std::atomic<int> posted{0};
    const Subscription subscription = env.runtime().notificationCenter().addObserver(
        CrashGuard::kNotification, [&posted](const Notification&) { ++posted; });
    constexpr int kThreads = 4;
    constexpr int kCalls = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            std::vector<int> values{1};
            // The list holds one element and the indices run from 1 to 200, so every call is
            // refused, giving 800 reports over four threads.
            for (int i = 0; i < kCalls; ++i) {
                CrashGuard::objectAtIndex(values, i + 1);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Only after the joins, or calls still running would find the guard off and go uncounted.
    CrashGuard::reset();
    EXPECT_EQ(posted.load(), kThreads * kCalls);
}

}  // namespace
}  // namespace kit
