/*
 * Drives a LocationService through starts, stops and pushed-in positions, and reads the outcome
 * from a recording delegate. A start only queues its answer; the answer arrives when the test runs
 * the main loop through env_, so the checks before and after runUntilIdle tell "inside the call"
 * from "later". Two fixtures differ only in their settings: with a configured position a start
 * yields a fix, without one it yields a failure.
 */
#include "platform/services/LocationService.h"

#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace {

using kit::Coordinate2D;
using kit::LocationService;

const kit::Json kSettingsWithPosition = {{"location", {{"latitude", 31.23}, {"longitude", 121.47}}}};

// Records what the service reports, and on which thread.
class RecordingDelegate : public kit::LocationServiceDelegate {
public:
    void locationServiceDidUpdate(LocationService&, const kit::UserLocation& location) override {
        fixes.push_back(location.coordinate);
        onMainThread = onMainThread && kit::Runtime::current().isMainThread();
    }
    void locationServiceDidFail(LocationService&, const kit::LocationError& error) override {
        failures.push_back(error.message);
        onMainThread = onMainThread && kit::Runtime::current().isMainThread();
    }

    std::vector<Coordinate2D> fixes;
    std::vector<std::string> failures;
    // Starts true and can only turn false, so one call on a wrong thread is remembered. It is also
    // true when nothing was reported, so it means something only next to a check that a report
    // arrived.
    bool onMainThread = true;
};

class LocationServiceTest : public ::testing::Test {
protected:
    explicit LocationServiceTest(kit::Json settings = kit::Json::object()) : env_(std::move(settings)) {
        service_ = LocationService::create();
        service_->setDelegate(delegate_);
    }

    // Declared first, so the runtime exists before the service is created and outlives it when the
    // members are destroyed in reverse order.
    zova::test::TestRuntime env_;
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::shared_ptr<LocationService> service_;
};

class LocationServiceWithPositionTest : public LocationServiceTest {
protected:
    LocationServiceWithPositionTest() : LocationServiceTest(kSettingsWithPosition) {}
};

TEST_F(LocationServiceWithPositionTest, AnswersAStartWithTheConfiguredPositionLaterOnTheMainThread) {
    service_->startUserLocationService();
    EXPECT_TRUE(delegate_->fixes.empty()) << "never inside start";

    env_.runUntilIdle();
    ASSERT_EQ(delegate_->fixes.size(), 1u);
    EXPECT_EQ(delegate_->fixes[0], (Coordinate2D{31.23, 121.47}));
    EXPECT_TRUE(delegate_->onMainThread);
    EXPECT_TRUE(service_->isRunning());
}

TEST_F(LocationServiceWithPositionTest, GivesOneAnswerPerStartAndNoneAfterAStop) {
    service_->startUserLocationService();
    service_->startUserLocationService();  // the first start's answer is still due
    env_.runUntilIdle();
    EXPECT_EQ(delegate_->fixes.size(), 1u);

    // Both calls happen before the loop runs, so the answer is still queued when the stop comes.
    // The count must stay at the 1 of the round before.
    service_->startUserLocationService();
    service_->stopUserLocationService();
    env_.runUntilIdle();
    EXPECT_EQ(delegate_->fixes.size(), 1u) << "a stop drops the answer still due";

    // Going from 1 to 2, not 3, shows that the answer dropped by the stop does not come back with
    // the next start.
    service_->startUserLocationService();
    env_.runUntilIdle();
    EXPECT_EQ(delegate_->fixes.size(), 2u);
}

TEST_F(LocationServiceTest, FailsWithoutAPositionAndKeepsRunningForALaterFix) {
    service_->startUserLocationService();
    env_.runUntilIdle();
    ASSERT_EQ(delegate_->failures.size(), 1u);
    EXPECT_TRUE(delegate_->fixes.empty());
    EXPECT_TRUE(service_->isRunning());

    // The failure left the service running, so a position pushed in by hand is accepted. It
    // reaches the delegate inside the call, with no loop run in between.
    service_->deliverLocation({39.9, 116.4});
    ASSERT_EQ(delegate_->fixes.size(), 1u);
    EXPECT_EQ(delegate_->fixes[0], (Coordinate2D{39.9, 116.4}));
}

TEST_F(LocationServiceTest, AStoppedServiceDeliversNothing) {
    // The first two deliveries come before any start, the last one after a stop. The stop also
    // cancels the failure that the start without a position had queued.
    service_->deliverLocation({1, 2});
    service_->deliverFailure({1, "no"});
    service_->startUserLocationService();
    service_->stopUserLocationService();
    service_->deliverLocation({1, 2});
    env_.runUntilIdle();
    EXPECT_TRUE(delegate_->fixes.empty());
    EXPECT_TRUE(delegate_->failures.empty());
}

TEST_F(LocationServiceWithPositionTest, AGoneServiceOrDelegateIsNotCalled) {
    service_->startUserLocationService();
    service_.reset();
    env_.runUntilIdle();
    EXPECT_TRUE(delegate_->fixes.empty());

    service_ = LocationService::create();
    service_->setDelegate(delegate_);
    service_->startUserLocationService();
    // Expiry at the end proves that neither the service nor its queued answer keeps the delegate
    // alive.
    std::weak_ptr<RecordingDelegate> weak = delegate_;
    delegate_.reset();
    env_.runUntilIdle();  // must not reach the destroyed delegate
    EXPECT_TRUE(weak.expired());
}

class LocationServiceConcurrencyTest : public LocationServiceWithPositionTest {};

TEST_F(LocationServiceConcurrencyTest, AStartFromAnotherThreadIsAnsweredOnTheMainThread) {
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            service_->startUserLocationService();
            ++started;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(started.load(), 4);

    // The first wait ends at the first fix. The idle run after it gives surplus answers the chance
    // to arrive, so a count of 1 shows that the four starts were merged into one answer.
    ASSERT_TRUE(env_.runUntil([&] { return !delegate_->fixes.empty(); }));
    env_.runUntilIdle();
    EXPECT_EQ(delegate_->fixes.size(), 1u);
    EXPECT_TRUE(delegate_->onMainThread);
}

}  // namespace
