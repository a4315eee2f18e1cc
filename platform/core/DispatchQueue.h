#pragma once

#include "platform/core/Clock.h"

#include <functional>
#include <memory>

namespace kit {

class RunLoop;

// A place to run work: the main queue (the main run loop) or a queue of worker threads.
class DispatchQueue {
public:
    using Task = std::function<void()>;

    virtual ~DispatchQueue() = default;

    virtual void async(Task task) = 0;
    // Runs `task` on the queue and waits for it. Must not be called from the queue itself when the
    // queue is serial (it would wait for itself); the main queue runs the task inline when called
    // on the main thread.
    virtual void sync(Task task);
    // Runs `task` on this queue after `delay` of clock time (the delay is kept by the main run loop).
    void after(Clock::Duration delay, Task task);

protected:
    explicit DispatchQueue(RunLoop& timerLoop)
        : timerLoop_(timerLoop), self_(std::make_shared<DispatchQueue*>(this)) {}

private:
    RunLoop& timerLoop_;
    // Lets a delayed task find out that its queue is gone.
    std::shared_ptr<DispatchQueue*> self_;
};

// The main queue: tasks run on the main run loop, in order.
class MainQueue final : public DispatchQueue {
public:
    explicit MainQueue(RunLoop& loop) : DispatchQueue(loop), loop_(loop) {}

    void async(Task task) override;
    void sync(Task task) override;

private:
    RunLoop& loop_;
};

}  // namespace kit
