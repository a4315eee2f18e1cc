#pragma once

#include "platform/core/Clock.h"
#include "platform/core/TimerHandle.h"

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace kit {

namespace detail {
class RunLoopCore;
}

// The main run loop: posted tasks (first in, first out) and timers in a heap keyed by
// (due time, sequence), so equal deadlines fire in the order they were set. Tasks and timers may be
// added from any thread; they run on the thread that runs the loop, the thread that created it.
//
// Under a manual clock nothing advances time but runFor(); tests call runUntilIdle() and runFor().
class RunLoop {
public:
    using Task = std::function<void()>;

    explicit RunLoop(Clock& clock);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    Clock& clock() const { return clock_; }
    bool isLoopThread() const { return std::this_thread::get_id() == owner_; }

    void post(Task task);
    TimerHandle postAfter(Clock::Duration delay, Task task);
    // A timer that first fires after `interval` and then every `interval` until cancelled.
    TimerHandle scheduleRepeating(Clock::Duration interval, Task task);

    // Hooks called at the end of every pass, after tasks and timers (the frame step hangs here).
    // The returned handle removes the hook when reset.
    std::shared_ptr<void> addPassObserver(Task observer);

    // Runs the posted tasks and the due timers once. Returns true if anything ran.
    bool runOnce();
    // Runs until no posted task and no due timer remains, without moving the clock. Returns false
    // if work kept arriving past a safety bound (a task that re-posts itself forever).
    bool runUntilIdle();
    // Runs for `duration` of clock time. A manual clock is advanced from deadline to deadline, so
    // every timer fires at its own instant; a system clock is waited on.
    void runFor(Clock::Duration duration);
    // Runs until `done` holds, waiting for work posted from other threads and checking `done`
    // every few milliseconds; gives up after
    // `realTimeout` of real time (the clock is not advanced). For tests that wait on other threads.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds realTimeout = std::chrono::seconds(10));
    // Runs until quit() is called.
    void run();
    void quit();

    // The earliest pending timer deadline, if any.
    std::optional<Clock::TimePoint> nextDeadline() const;
    bool hasPostedTasks() const;
    // Blocks the loop thread until a task is posted, a timer is due, or `maxWait` passes.
    void waitForWork(std::chrono::milliseconds maxWait);

private:
    Clock& clock_;
    std::thread::id owner_;
    std::shared_ptr<detail::RunLoopCore> core_;
};

}  // namespace kit
