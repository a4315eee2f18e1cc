/*
 * Drives a run loop through posted tasks, timers, handles and pass observers, and checks what ran
 * and in which order. The fixture tests use a manual clock, so runFor moves time forward without
 * real waiting and a deadline can be approached to the millisecond. Tasks made by record append to
 * a shared log, which is compared after the loop returns. The concurrency tests build their own
 * loops: one takes posts from several threads, the other runs on the system clock and real delays.
 */
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace kit {
namespace {

// The loop is constructed from the clock, so clock_ must stay declared before loop_; members are
// initialised in declaration order. Tasks from record capture this and must not run after the
// fixture is gone.
class RunLoopTest : public ::testing::Test {
protected:
    ManualClock clock_;
    RunLoop loop_{clock_};
    std::vector<std::string> log_;

    RunLoop::Task record(std::string what) {
        return [this, what = std::move(what)] { log_.push_back(what); };
    }
};

TEST_F(RunLoopTest, PostedTasksRunInOrderWithoutMovingTheClock) {
    loop_.post(record("a"));
    loop_.post([this] {
        log_.push_back("b");
        loop_.post(record("d"));  // posted while running: runs in the same idle drain
    });
    loop_.post(record("c"));
    const auto before = clock_.now();
    EXPECT_TRUE(loop_.runUntilIdle());
    EXPECT_EQ(log_, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(clock_.now(), before);
}

TEST_F(RunLoopTest, TimersFireAtTheirInstantAndEqualDeadlinesInOrderSet) {
    loop_.postAfter(seconds(2), record("2s-first"));
    loop_.postAfter(seconds(1), record("1s"));
    loop_.postAfter(seconds(2), record("2s-second"));
    // The two steps add up to exactly one second: nothing may fire at 0.999 s, and the deadline
    // itself counts as due.
    loop_.runFor(seconds(0.999));
    EXPECT_TRUE(log_.empty());
    loop_.runFor(seconds(0.001));
    EXPECT_EQ(log_, (std::vector<std::string>{"1s"}));
    loop_.runFor(seconds(5));
    EXPECT_EQ(log_, (std::vector<std::string>{"1s", "2s-first", "2s-second"}));
}

TEST_F(RunLoopTest, TimerSeesTheClockAtItsOwnDeadlineDuringRunFor) {
    std::vector<double> firedAt;
    const double start = clock_.secondsSince1970();
    for (double delay : {0.3, 1.5, 2.0}) {
        // Each callback reads the clock while runFor(10) is still under way. The values come out
        // as 0.3, 1.5 and 2.0 only if the clock stops at each deadline instead of jumping straight
        // to 10.
        loop_.postAfter(seconds(delay), [&] { firedAt.push_back(clock_.secondsSince1970() - start); });
    }
    loop_.runFor(seconds(10));
    ASSERT_EQ(firedAt.size(), 3u);
    EXPECT_NEAR(firedAt[0], 0.3, 1e-6);
    EXPECT_NEAR(firedAt[1], 1.5, 1e-6);
    EXPECT_NEAR(firedAt[2], 2.0, 1e-6);
}

TEST_F(RunLoopTest, CancelAndRescheduleThroughTheHandle) {
    auto cancelled = loop_.postAfter(seconds(1), record("cancelled"));
    auto moved = loop_.postAfter(seconds(1), record("moved"));
    cancelled.cancel();
    loop_.runFor(seconds(0.5));
    // The new delay counts from the current time, 0.5 s, not from the old deadline. The next steps
    // reach 1.4 s, where the timer is still pending, and then 1.5 s, where it fires.
    EXPECT_TRUE(moved.reschedule(seconds(1)));  // now due at 1.5 s
    loop_.runFor(seconds(0.9));
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(moved.isActive());
    loop_.runFor(seconds(0.1));
    EXPECT_EQ(log_, (std::vector<std::string>{"moved"}));
    EXPECT_FALSE(moved.isActive());
    EXPECT_FALSE(moved.reschedule(seconds(1)));  // a fired one-shot cannot come back
    EXPECT_FALSE(cancelled.isActive());
}

TEST_F(RunLoopTest, RepeatingTimerFiresEveryIntervalUntilCancelled) {
    int count = 0;
    // Declared before scheduling because the callback captures it by reference and cancels its own
    // timer from inside the third firing. By 2.5 s it has fired at 1 and 2; the long run
    // afterwards adds only the firing at 3.
    TimerHandle timer;
    timer = loop_.scheduleRepeating(seconds(1), [&] {
        if (++count == 3) timer.cancel();
    });
    loop_.runFor(seconds(2.5));
    EXPECT_EQ(count, 2);
    loop_.runFor(seconds(10));
    EXPECT_EQ(count, 3);
}

TEST_F(RunLoopTest, TimerCanCancelAnotherDueAtTheSameInstant) {
    // The first callback needs this handle before the second timer exists, so it captures the
    // variable, which is filled in below. Both are due at 1 s and the one set first runs first, so
    // its cancel must also stop a timer that is already due.
    TimerHandle second;
    loop_.postAfter(seconds(1), [&] {
        log_.push_back("first");
        second.cancel();
    });
    second = loop_.postAfter(seconds(1), record("second"));
    loop_.runFor(seconds(1));
    EXPECT_EQ(log_, (std::vector<std::string>{"first"}));
}

TEST_F(RunLoopTest, ScopedTimerCancelsWithItsOwner) {
    {
        ScopedTimer owned(loop_.postAfter(seconds(1), record("owned")));
    }
    loop_.runFor(seconds(2));
    EXPECT_TRUE(log_.empty());
}

// A cancelled timer whose task holds the last reference to an owner of another timer: the loop
// lets go of that task when it clears the timer away, and the owner's destructor cancels its own
// timer on the same loop. That must neither deadlock nor leave the owner's timer to fire.
TEST_F(RunLoopTest, ACancelledTaskMayOwnTheLastHolderOfAnotherTimer) {
    auto owner = std::make_shared<ScopedTimer>(loop_.postAfter(seconds(2), record("owner's")));
    ScopedTimer outer(loop_.postAfter(seconds(1), [owner] {}));
    owner.reset();
    outer = ScopedTimer();  // cancelled: the loop now holds the only reference to the owner
    // Three seconds passes both deadlines, 1 s for the outer timer and 2 s for the owner's, so
    // either one surviving would be noticed.
    loop_.runFor(seconds(3));
    EXPECT_TRUE(log_.empty());
}

TEST_F(RunLoopTest, SelfRepostingTaskIsBoundedNotEndless) {
    std::function<void()> again = [&] { loop_.post(again); };
    loop_.post(again);
    // Every run queues the task again, so the queue never empties; false reports that the loop
    // gave up before becoming idle.
    EXPECT_FALSE(loop_.runUntilIdle());
}

TEST_F(RunLoopTest, HandleOutlivingItsLoopIsHarmless) {
    TimerHandle handle;
    {
        ManualClock clock;
        RunLoop loop(clock);
        handle = loop.postAfter(seconds(1), [] {});
    }
    EXPECT_FALSE(handle.isActive());
    handle.cancel();
    EXPECT_FALSE(handle.reschedule(seconds(1)));
}

TEST_F(RunLoopTest, PassObserversRunAfterEachPassUntilReleased) {
    int passes = 0;
    // The returned object keeps the observer registered; resetting it is what stops the calls, so
    // the second pass leaves the count at 1.
    auto observer = loop_.addPassObserver([&] { ++passes; });
    loop_.post([] {});
    loop_.runOnce();
    EXPECT_EQ(passes, 1);
    observer.reset();
    loop_.post([] {});
    loop_.runOnce();
    EXPECT_EQ(passes, 1);
}

TEST(RunLoopConcurrency, TasksPostedFromManyThreadsAllRunOnTheLoopThread) {
    ManualClock clock;
    RunLoop loop(clock);
    constexpr int kThreads = 8;
    constexpr int kPerThread = 500;
    std::atomic<int> ran{0};
    std::atomic<bool> offThread{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) {
                loop.post([&] {
                    if (!loop.isLoopThread()) offThread = true;
                    ++ran;
                });
                // Runs for i = 0, 50, ..., 450, which is 10 zero-delay timers per thread beside
                // the 500 posts. The expected total is 8 * (500 + 10) = 4080.
                if (i % 50 == 0) loop.postAfter(seconds(0), [&] { ++ran; });
            }
        });
    }
    // The loop runs while the threads are still posting, so wake-ups and queue access are
    // exercised together. The joins come afterwards, since the threads use the loop and the
    // counters by reference.
    EXPECT_TRUE(loop.runUntil([&] { return ran == kThreads * (kPerThread + kPerThread / 50); }));
    for (auto& thread : threads) thread.join();
    EXPECT_FALSE(offThread);
}

TEST(RunLoopConcurrency, SystemClockLoopWakesForPostsAndTimers) {
    SystemClock clock;
    RunLoop loop(clock);
    std::atomic<bool> fired{false};
    loop.postAfter(std::chrono::milliseconds(20), [&] { fired = true; });
    // The quit task may be posted before or after run starts waiting, and run must return either
    // way. If that happens before the 20 ms timer is due, the runUntil below gives the timer up to
    // 5 s to fire.
    std::thread poster([&] { loop.post([&] { loop.quit(); }); });
    loop.run();
    poster.join();
    EXPECT_TRUE(loop.runUntil([&] { return fired.load(); }, std::chrono::seconds(5)));
}

}  // namespace
}  // namespace kit
