#pragma once

#include "platform/core/Clock.h"

#include <memory>
#include <utility>

namespace kit {

namespace detail {
struct TimerState;
class RunLoopCore;
}  // namespace detail

// A handle to a task scheduled on a run loop. Copies share one timer. Dropping the handle does not
// cancel the timer (see ScopedTimer for that). All operations are thread-safe and do nothing once
// the timer has fired (one-shot), been cancelled, or its run loop is gone.
class TimerHandle {
public:
    TimerHandle() = default;

    void cancel() const;
    // Moves the next firing to now + delay; a repeating timer keeps its interval afterwards.
    // Returns false if the timer is no longer active.
    bool reschedule(Clock::Duration delay) const;
    bool isActive() const;

private:
    friend class detail::RunLoopCore;
    TimerHandle(std::weak_ptr<detail::RunLoopCore> loop, std::shared_ptr<detail::TimerState> state);

    std::weak_ptr<detail::RunLoopCore> loop_;
    std::shared_ptr<detail::TimerState> state_;
};

// Cancels its timer when destroyed or replaced: ties a delayed task to its owner's lifetime.
class ScopedTimer {
public:
    ScopedTimer() = default;
    explicit ScopedTimer(TimerHandle handle) : handle_(std::move(handle)) {}
    ~ScopedTimer() { handle_.cancel(); }
    ScopedTimer(ScopedTimer&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    ScopedTimer& operator=(ScopedTimer&& other) noexcept {
        if (this != &other) {
            handle_.cancel();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;

    const TimerHandle& handle() const { return handle_; }
    bool isActive() const { return handle_.isActive(); }
    void cancel() { handle_.cancel(); }

private:
    TimerHandle handle_;
};

}  // namespace kit
