#include "foundation/analytics/ZVAnalytics.h"

#include "foundation/state/ZVParamModel.h"
#include "foundation/state/ZVUserModel.h"
#include "platform/core/Text.h"
#include "tests/foundation/analytics/AnalyticsFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records made on many threads at once, while the main thread ends uploads (some failing), moves
// the clock past the location minute, delivers fixes, signs in again and replaces the user: every
// record ends up exactly once, uploaded or in the file.
class ZVAnalyticsConcurrencyTest : public zova::test::AnalyticsFixture {};

TEST_F(ZVAnalyticsConcurrencyTest, EveryRecordIsKeptExactlyOnce) {
    constexpr int kThreads = 6;
    constexpr int kRecordsEach = 30;
    openGate();

    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &running, analytics = analytics_] {
            for (int i = 0; i < kRecordsEach; ++i) {
                ZVAnalytics::doEvent(kit::format("t%d-%d", t, i));
                // Keeps the makers at the worker's pace, so that the main thread's work falls
                // between the records rather than after all of them.
                if (i % 2 == 1) analytics->waitUntilIdle();
            }
            --running;
        });
    }

    std::map<std::string, int> seen;
    std::size_t ended = 0;
    auto endUploads = [&](bool allSucceed) {
        while (ended < uploadCount()) {
            const bool succeeded = allSucceed || ended % 3 != 2;
            if (succeeded) {
                for (const auto& name : namesOf(uploadedRecords(upload(ended)))) ++seen[name];
            }
            finishUpload(ended++, succeeded);
        }
    };

    const auto param = ZVParamModel::sharedParamModel();
    for (int round = 1; running > 0; ++round) {
        endUploads(false);
        env_.clock().advance(kit::seconds(7));
        if (round % 5 == 0) deliverFix(round, -round);
        if (round % 11 == 0) ZVAnalytics::startWthReportPolicy(2);
        if (round % 13 == 0) {
            auto user = std::make_shared<ZVUserModel>();
            user->username = kit::format("user%d", round);
            user->dispCityFullName = "北京";
            param->setUser(user);
        }
        env_.runUntilIdle();
    }
    for (auto& thread : threads) thread.join();

    // Let everything settle: held records go out with a fix, parked ones after an upload.
    for (int pass = 0; pass < 3; ++pass) {
        settle();
        deliverFix(0, 0);
        endUploads(true);
    }
    EXPECT_TRUE(analytics_->locatingArr().empty());
    EXPECT_TRUE(analytics_->upLoadWaitingArr().empty());
    EXPECT_FALSE(analytics_->isUpLoading());
    EXPECT_GT(ended, 1u) << "full files were uploaded on the way";

    const auto records = fileRecords();
    ASSERT_TRUE(records);
    for (const auto& name : namesOf(*records)) ++seen[name];
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kRecordsEach));
    for (const auto& [name, count] : seen) EXPECT_EQ(count, 1) << name;
}

}  // namespace
