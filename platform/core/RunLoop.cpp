/*
 * Runs queued tasks and timers on one thread while other threads add to them. RunLoop and
 * TimerHandle are thin fronts over a shared RunLoopCore, whose mutex guards the task queue, the
 * timer heap, the observer list and the quit flag. A pass takes the posted tasks, then fires due
 * timers, then calls the pass observers, each outside the mutex because these callbacks may post,
 * schedule or cancel, which lock it again. Cancelling or rescheduling leaves the old heap entry in
 * place, and it is discarded when it reaches the top. The run functions repeat passes until idle,
 * then wait on the condition variable or advance a manual clock.
 */
#include "platform/core/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <queue>
#include <vector>

namespace kit {
namespace detail {

struct TimerState {
    RunLoop::Task task;
    std::optional<Clock::Duration> interval;  // set for repeating timers
    Clock::TimePoint due;
    // Number of the heap entry that currently stands for this timer; an entry carrying another
    // number is stale.
    std::uint64_t sequence = 0;
    bool active = true;  // guarded by the core's mutex
};

// Holds its own copies of the due time and sequence, since re-arming changes those in TimerState
// and a heap must not have its keys altered while it stores them.
struct HeapEntry {
    Clock::TimePoint due;
    std::uint64_t sequence;
    std::shared_ptr<TimerState> timer;
    // std::priority_queue is a max-heap: the "largest" entry is the earliest.
    bool operator<(const HeapEntry& other) const {
        return std::tie(due, sequence) > std::tie(other.due, other.sequence);
    }
};

class RunLoopCore {
public:
    explicit RunLoopCore(Clock& clock) : clock_(clock) {}

    void post(RunLoop::Task task) {
        {
            std::lock_guard lock(mutex_);
            posted_.push_back(std::move(task));
        }
        wake_.notify_all();
    }

    // A negative delay counts as zero, so the timer is due at once. `self` is this core's own
    // shared pointer, passed in so that the handle can refer to it weakly and not keep a destroyed
    // loop's core alive.
    TimerHandle schedule(const std::shared_ptr<RunLoopCore>& self, Clock::Duration delay,
                         std::optional<Clock::Duration> interval, RunLoop::Task task) {
        auto timer = std::make_shared<TimerState>();
        timer->task = std::move(task);
        timer->interval = interval;
        {
            std::lock_guard lock(mutex_);
            arm(*timer, clock_.now() + std::max(delay, Clock::Duration::zero()));
            heap_.push({timer->due, timer->sequence, timer});
        }
        wake_.notify_all();
        return TimerHandle(self, timer);
    }

    // Only clears the flag. The heap entry, and with it the task and whatever it captured, stays
    // until dropStale() meets it at the top.
    void cancel(TimerState& timer) {
        std::lock_guard lock(mutex_);
        timer.active = false;
    }

    // Works only on a timer that is still active: one that was cancelled, or a one-shot already
    // taken for firing, gives false and stays dead. The interval of a repeating timer is kept;
    // only its next firing moves.
    bool reschedule(const std::shared_ptr<TimerState>& timer, Clock::Duration delay) {
        {
            std::lock_guard lock(mutex_);
            if (!timer->active) return false;
            arm(*timer, clock_.now() + std::max(delay, Clock::Duration::zero()));
            heap_.push({timer->due, timer->sequence, timer});
        }
        wake_.notify_all();
        return true;
    }

    bool isActive(const TimerState& timer) const {
        std::lock_guard lock(mutex_);
        return timer.active;
    }

    // The loop keeps just a weak reference, so the returned pointer is the sole owner of the hook.
    // A caller that ignores the result loses the hook at once.
    std::shared_ptr<void> addPassObserver(RunLoop::Task observer) {
        auto entry = std::make_shared<RunLoop::Task>(std::move(observer));
        std::lock_guard lock(mutex_);
        passObservers_.push_back(entry);
        return entry;
    }

    bool runOnce() {
        bool ran = false;
        std::deque<RunLoop::Task> tasks;
        {
            std::lock_guard lock(mutex_);
            // Taking the whole queue leaves tasks posted during this pass for the next one, so a
            // task that re-posts itself cannot hold up the timers below.
            tasks.swap(posted_);
        }
        for (auto& task : tasks) {
            task();
            ran = true;
        }
        // Fire the timers due now, one at a time, so that a timer may cancel a later one.
        const auto now = clock_.now();
        // The time is read once before the loop, and popDue() re-arms a repeating timer past it,
        // so slow tasks do not make the same timer come round again in this pass.
        while (auto timer = popDue(now)) {
            timer->task();
            ran = true;
        }
        // Called even when nothing ran, and not counted in the result.
        runPassObservers();
        return ran;
    }

    std::optional<Clock::TimePoint> nextDeadline() {
        Released released;
        std::lock_guard lock(mutex_);
        dropStale(released);
        if (heap_.empty()) return std::nullopt;
        return heap_.top().due;
    }

    bool hasPostedTasks() const {
        std::lock_guard lock(mutex_);
        return !posted_.empty();
    }

    // Uses the loop's clock, so under a manual clock a timer becomes work only after the clock has
    // been advanced to its due time.
    bool hasWorkNow() {
        Released released;
        std::lock_guard lock(mutex_);
        if (!posted_.empty()) return true;
        dropStale(released);
        return !heap_.empty() && heap_.top().due <= clock_.now();
    }

    // Waits for a post, a due timer (system clock only), quit, or the real deadline.
    void waitUntil(std::chrono::steady_clock::time_point realDeadline) {
        Released released;
        std::unique_lock lock(mutex_);
        auto deadline = realDeadline;
        dropStale(released);
        // A manual clock's due times say nothing about real time, so they must not shorten a real
        // wait.
        if (!clock_.isManual() && !heap_.empty()) {
            // Reads the due time's count as a steady clock time, which holds only if the loop's
            // clock counts from the same epoch.
            const auto timerDue = std::chrono::steady_clock::time_point(
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    heap_.top().due.time_since_epoch()));
            deadline = std::min(deadline, timerDue);
        }
        wake_.wait_until(lock, deadline, [&] { return !posted_.empty() || quit_; });
    }

    void setQuit(bool value) {
        {
            std::lock_guard lock(mutex_);
            quit_ = value;
        }
        wake_.notify_all();
    }

    bool quitRequested() const {
        std::lock_guard lock(mutex_);
        return quit_;
    }

    Clock& clock() { return clock_; }

private:
    // Caller holds the mutex and must push a matching heap entry afterwards. The new sequence
    // makes every earlier entry of this timer stale.
    void arm(TimerState& timer, Clock::TimePoint due) {
        timer.due = due;
        timer.sequence = nextSequence_++;
    }

    // Timers taken off the heap, destroyed once the caller has let go of the mutex: a cancelled
    // timer's task may hold the last reference to something whose destructor cancels a timer of
    // this loop, which takes the mutex again.
    using Released = std::vector<std::shared_ptr<TimerState>>;

    // Removes heap entries of cancelled or rescheduled timers from the top into `released`.
    // Caller holds the mutex, and declares `released` before its lock.
    void dropStale(Released& released) {
        while (!heap_.empty()) {
            const auto& top = heap_.top();
            // Example: a timer set with sequence 3 and rescheduled as 7 has two entries. The one
            // marked 3 is dropped here because 3 differs from 7, and only the other can fire.
            if (top.timer->active && top.sequence == top.timer->sequence) return;
            released.push_back(top.timer);
            heap_.pop();
        }
    }

    // Settles the timer's next state before its task runs, so a repeating task can cancel or
    // reschedule its own timer without that being overwritten afterwards.
    std::shared_ptr<TimerState> popDue(Clock::TimePoint now) {
        Released released;
        std::lock_guard lock(mutex_);
        dropStale(released);
        if (heap_.empty() || heap_.top().due > now) return nullptr;
        auto timer = heap_.top().timer;
        heap_.pop();
        if (timer->interval) {
            // Missed firings are skipped, as the platform's timers do.
            auto next = timer->due + *timer->interval;
            // With an interval of 10, a firing due at 100 but taken at 104 is next due at 110,
            // keeping the rhythm. Taken at 135, it is next due at 145, and the ones at 110, 120
            // and 130 are lost.
            if (next <= now) next = now + *timer->interval;
            arm(*timer, next);
            heap_.push({timer->due, timer->sequence, timer});
        } else {
            // A one-shot is already inactive while its task runs, so its handle can no longer
            // reschedule it.
            timer->active = false;
        }
        return timer;
    }

    // Strong references are gathered under the mutex and called after it is released. A hook
    // removed by an earlier hook of the same pass therefore still runs this once, and one added
    // meanwhile waits for the next pass.
    void runPassObservers() {
        std::vector<std::shared_ptr<RunLoop::Task>> observers;
        {
            std::lock_guard lock(mutex_);
            std::erase_if(passObservers_, [](const auto& weak) { return weak.expired(); });
            for (const auto& weak : passObservers_) {
                if (auto observer = weak.lock()) observers.push_back(std::move(observer));
            }
        }
        for (const auto& observer : observers) (*observer)();
    }

    Clock& clock_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<RunLoop::Task> posted_;
    std::priority_queue<HeapEntry> heap_;
    std::vector<std::weak_ptr<RunLoop::Task>> passObservers_;
    std::uint64_t nextSequence_ = 0;
    bool quit_ = false;
};

}  // namespace detail

TimerHandle::TimerHandle(std::weak_ptr<detail::RunLoopCore> loop,
                         std::shared_ptr<detail::TimerState> state)
    : loop_(std::move(loop)), state_(std::move(state)) {}

// Does nothing on an empty handle or once the loop is gone.
void TimerHandle::cancel() const {
    if (!state_) return;
    if (auto loop = loop_.lock()) loop->cancel(*state_);
}

bool TimerHandle::reschedule(Clock::Duration delay) const {
    if (!state_) return false;
    auto loop = loop_.lock();
    return loop && loop->reschedule(state_, delay);
}

bool TimerHandle::isActive() const {
    if (!state_) return false;
    auto loop = loop_.lock();
    return loop && loop->isActive(*state_);
}

RunLoop::RunLoop(Clock& clock)
    : clock_(clock), owner_(std::this_thread::get_id()),
      core_(std::make_shared<detail::RunLoopCore>(clock)) {}

RunLoop::~RunLoop() = default;

void RunLoop::post(Task task) { core_->post(std::move(task)); }

TimerHandle RunLoop::postAfter(Clock::Duration delay, Task task) {
    return core_->schedule(core_, delay, std::nullopt, std::move(task));
}

TimerHandle RunLoop::scheduleRepeating(Clock::Duration interval, Task task) {
    // A zero interval would fire on every pass forever.
    interval = std::max(interval, Clock::Duration(std::chrono::milliseconds(1)));
    return core_->schedule(core_, interval, interval, std::move(task));
}

std::shared_ptr<void> RunLoop::addPassObserver(Task observer) {
    return core_->addPassObserver(std::move(observer));
}

bool RunLoop::runOnce() { return core_->runOnce(); }

// Checks for work before each pass, so an idle loop returns without calling the pass observers.
bool RunLoop::runUntilIdle() {
    constexpr int kMaxPasses = 100000;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        if (!core_->hasWorkNow()) return true;
        core_->runOnce();
    }
    return false;
}

// Timers due exactly at the end still fire. Under a manual clock at 0 with timers at 10 and 30, a
// duration of 25 advances to 10, fires the first, sees 30 is past 25, and finishes at 25.
void RunLoop::runFor(Clock::Duration duration) {
    const auto end = clock_.now() + duration;
    if (auto* manual = dynamic_cast<ManualClock*>(&clock_)) {
        for (;;) {
            runUntilIdle();
            const auto next = nextDeadline();
            if (!next || *next > end) break;
            manual->advanceTo(*next);
        }
        manual->advanceTo(end);
        runUntilIdle();
        return;
    }
    for (;;) {
        runUntilIdle();
        const auto now = clock_.now();
        if (now >= end) break;
        core_->waitUntil(std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(end - now));
    }
}

// The condition is tested after pending work has run and before the time limit, so even a zero
// timeout checks it once.
bool RunLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeout) {
    const auto deadline = std::chrono::steady_clock::now() + realTimeout;
    for (;;) {
        runUntilIdle();
        if (done()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        // `done` may depend on state that other threads change without posting, so look again
        // after a short slice even when nothing arrives.
        core_->waitUntil(std::min(deadline, now + std::chrono::milliseconds(2)));
    }
}

void RunLoop::run() {
    // The flag is cleared on entry, so a quit() made before run() has no effect on it.
    core_->setQuit(false);
    while (!core_->quitRequested()) {
        runUntilIdle();
        if (core_->quitRequested()) break;
        core_->waitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(1));
    }
    core_->setQuit(false);
}

void RunLoop::quit() { core_->setQuit(true); }

std::optional<Clock::TimePoint> RunLoop::nextDeadline() const { return core_->nextDeadline(); }

bool RunLoop::hasPostedTasks() const { return core_->hasPostedTasks(); }

// Returns immediately if work is already pending; otherwise the caller still has to run a pass,
// since waiting runs nothing.
void RunLoop::waitForWork(std::chrono::milliseconds maxWait) {
    if (core_->hasWorkNow()) return;
    core_->waitUntil(std::chrono::steady_clock::now() + maxWait);
}

}  // namespace kit
