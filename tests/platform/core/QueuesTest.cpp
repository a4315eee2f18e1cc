/*
 * Checks worker queues, an operation queue and the main queue for order, parallelism, cancelling
 * and delays. Time comes from a clock the tests advance themselves, so delays take no real
 * waiting. Work on other threads is awaited through idle waits, joins on destruction or atomic
 * flags before results are read. Delayed tasks need the run loop to run, and tasks sent to the
 * main queue from a worker need the main thread to keep serving its loop.
 */
#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkerQueue.h"

#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace kit {
namespace {

class MainQueueTest : public zova::test::RuntimeTest {};

TEST(QueuesConcurrency, SerialQueueRunsTasksOneAtATimeInOrder) {
    ManualClock clock;
    RunLoop loop(clock);
    WorkerQueue serial(loop, "serial", 1);
    std::vector<int> order;  // touched only by the one worker
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 200; ++i) {
        serial.async([&, i] {
            // Counts the tasks currently inside. A second one entering before the first leaves
            // would see 2 and set the flag.
            if (++inside > 1) overlapped = true;
            order.push_back(i);
            --inside;
        });
    }
    // Must come before the checks: the vector has no lock, and it may be read here only once the
    // worker has finished with it.
    serial.waitIdle();
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST(QueuesConcurrency, ConcurrentQueueUsesSeveralThreadsAndDrainsOnDestruction) {
    ManualClock clock;
    RunLoop loop(clock);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::atomic<int> done{0};
    {
        std::atomic<int> waiting{0};  // before the pool: its tasks use it until the pool is drained
        WorkerQueue pool(loop, "pool", 4);
        // Four tasks that wait for each other can only finish if four threads serve them.
        for (int i = 0; i < 4; ++i) {
            pool.async([&] {
                ++waiting;
                while (waiting.load() < 4) std::this_thread::yield();
                // Four threads insert into the same set, so the insertion needs the lock, unlike
                // the atomic counters.
                std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            });
        }
        for (int i = 0; i < 100; ++i) pool.async([&] { ++done; });
    }
    // Read only after the inner scope has closed, since the pool's destructor returns once the
    // queued tasks have run. That is also why all 100 short tasks are counted.
    EXPECT_EQ(threads.size(), 4u);
    EXPECT_EQ(done, 100);
}

// With a single worker, the first operation holds the queue until released, so the ten added after
// it are still pending. Waiting for the started flag matters: without it the cancel could drop the
// first one as well. Only that one runs, so the count is 1.
TEST(QueuesConcurrency, OperationQueueWaitsAndCancelsPending) {
    ManualClock clock;
    RunLoop loop(clock);
    OperationQueue queue(loop, "ops", 1);
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::atomic<int> ran{0};
    queue.addOperation([&] {
        started = true;
        while (!release) std::this_thread::yield();
        ++ran;
    });
    for (int i = 0; i < 10; ++i) queue.addOperation([&] { ++ran; });
    while (!started) std::this_thread::yield();
    queue.cancelAllOperations();  // the running one is not cancelled
    release = true;
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(queue.operationCount(), 0u);
}

// The clock stops at 2.9 seconds, just short of the delay, and then reaches 3. Each step is
// followed by an idle wait, because a delay that runs out only hands the task to the worker, which
// may not have run it yet.
TEST_F(MainQueueTest, AfterDelaysOnTheClockThenRunsOnTheQueue) {
    auto& runtime = env_.runtime();
    std::atomic<bool> onWorker{false};
    std::atomic<bool> ran{false};
    runtime.globalQueue().after(seconds(3), [&] {
        onWorker = runtime.globalQueue().isWorkerThread();
        ran = true;
    });
    env_.runFor(2.9);
    runtime.globalQueue().waitIdle();
    EXPECT_FALSE(ran);
    env_.runFor(0.1);
    runtime.globalQueue().waitIdle();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(onWorker);
}

TEST_F(MainQueueTest, MainQueueSyncRunsInlineOnMainAndWaitsFromAWorker) {
    auto& runtime = env_.runtime();
    int value = 0;
    // Already on the main thread, so the task must run at once; queueing it and waiting would
    // block the thread that has to run it.
    runtime.mainQueue().sync([&] { value = 1; });
    EXPECT_EQ(value, 1);

    std::atomic<bool> workerDone{false};
    runtime.globalQueue().async([&] {
        runtime.mainQueue().sync([&] { value = 2; });  // runs on the main loop while the worker waits
        workerDone = true;
    });
    // Keeps the main loop turning until the worker is done. Blocking here would leave the worker's
    // sync waiting forever.
    EXPECT_TRUE(env_.runUntil([&] { return workerDone.load(); }));
    EXPECT_EQ(value, 2);
}

// The queue is destroyed with its task still one second away. The loop outlives it and runs for
// two seconds, past the due time, so the timer must cope with a queue that is gone and drop the
// task.
TEST(QueuesConcurrency, DelayedTaskForADestroyedQueueIsDropped) {
    ManualClock clock;
    RunLoop loop(clock);
    std::atomic<bool> ran{false};
    {
        WorkerQueue queue(loop, "short-lived", 1);
        queue.after(seconds(1), [&] { ran = true; });
    }
    loop.runFor(seconds(2));
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace kit
