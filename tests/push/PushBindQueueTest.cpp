#include "push/PushBindQueue.h"

#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using zova::test::RuntimeTest;

// Records which tasks started, from the worker threads.
class Journal {
public:
    void add(std::string entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    std::vector<std::string> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    std::size_t size() const { return entries().size(); }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

class PushBindQueueTest : public RuntimeTest {
protected:
    PushBindQueue queue_{"test", env_.runtime().globalQueue(), env_.loop()};
    Journal journal_;

    // A task that starts a bind and hands its flag out through `finished`.
    PushBindQueue::Task bind(std::string name, PushBindQueue::Finished& finished) {
        finished = std::make_shared<std::atomic<bool>>(false);
        return [this, name, flag = finished] {
            journal_.add(name);
            return flag;
        };
    }
    // A task that ends at once.
    PushBindQueue::Task quick(std::string name) {
        return [this, name]() -> PushBindQueue::Finished {
            journal_.add(name);
            return nullptr;
        };
    }
    void drainWorkers() { env_.runtime().globalQueue().waitIdle(); }
};

TEST_F(PushBindQueueTest, ARunningBindHoldsTheQueueUntilAPollFindsItFinished) {
    PushBindQueue::Finished first;
    PushBindQueue::Finished second;
    queue_.async(bind("A", first));
    queue_.async(bind("B", second));
    ASSERT_TRUE(env_.runUntil([&] { return journal_.size() == 1; }));
    drainWorkers();

    env_.runFor(5);  // polls find A still running
    drainWorkers();
    EXPECT_EQ(journal_.entries(), std::vector<std::string>{"A"});

    first->store(true);
    drainWorkers();
    EXPECT_EQ(journal_.size(), 1u) << "B starts only at the next poll";
    env_.runFor(1);
    ASSERT_TRUE(env_.runUntil([&] { return journal_.size() == 2; }));
    EXPECT_EQ(journal_.entries(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(PushBindQueueTest, ATaskThatEndsAtOnceLetsTheNextRunWithoutAPoll) {
    PushBindQueue::Finished last;
    queue_.async(quick("A"));
    queue_.async(quick("B"));
    queue_.async(bind("C", last));
    ASSERT_TRUE(env_.runUntil([&] { return journal_.size() == 3; }));
    EXPECT_EQ(journal_.entries(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(PushBindQueueTest, AnIdleQueueStartsTheNextTaskStraightAway) {
    PushBindQueue::Finished first;
    queue_.async(bind("A", first));
    ASSERT_TRUE(env_.runUntil([&] { return journal_.size() == 1; }));
    drainWorkers();  // the worker schedules the poll after the task returns: let it, before the clock moves
    first->store(true);
    env_.runFor(1);  // the poll releases the queue, which is then idle
    queue_.async(quick("B"));
    ASSERT_TRUE(env_.runUntil([&] { return journal_.size() == 2; }));
}

// Binds added from several threads still run one at a time, each in the order of its thread.
using PushBindQueueConcurrencyTest = PushBindQueueTest;

TEST_F(PushBindQueueConcurrencyTest, TasksFromManyThreadsRunOneAtATime) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 5;
    constexpr std::size_t kTotal = kThreads * kPerThread;
    std::mutex bindMutex;
    PushBindQueue::Finished runningBind;  // the bind that holds the queue, if any
    int overlaps = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                queue_.async([&, t, i]() -> PushBindQueue::Finished {
                    journal_.add(std::to_string(t) + ":" + std::to_string(i));
                    PushBindQueue::Finished finished;
                    if (i % 2 == 1) finished = std::make_shared<std::atomic<bool>>(false);
                    {
                        std::lock_guard lock(bindMutex);
                        if (runningBind && !runningBind->load()) ++overlaps;
                        runningBind = finished;
                    }
                    // The bind ends on another thread, as a reply would.
                    if (finished) env_.runtime().globalQueue().async([finished] { finished->store(true); });
                    return finished;
                });
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int round = 0; round < 4 * static_cast<int>(kTotal) && journal_.size() < kTotal; ++round) {
        drainWorkers();
        env_.runFor(1);
    }
    drainWorkers();
    ASSERT_EQ(journal_.size(), kTotal);
    std::lock_guard lock(bindMutex);
    EXPECT_EQ(overlaps, 0);
    std::vector<int> next(kThreads, 0);
    for (const auto& entry : journal_.entries()) {
        const int thread = entry[0] - '0';
        EXPECT_EQ(entry, std::to_string(thread) + ":" + std::to_string(next[thread]));
        ++next[thread];
    }
}

}  // namespace
