/*
 * Builds waiting and delayed work on top of a queue's own async; the main queue's async is a post
 * to its run loop.
 */
#include "platform/core/DispatchQueue.h"

#include "platform/core/RunLoop.h"

#include <future>

namespace kit {

void DispatchQueue::sync(Task task) {
    std::promise<void> done;
    async([&] {
        task();
        done.set_value();
    });
    done.get_future().wait();
}

void DispatchQueue::after(Clock::Duration delay, Task task) {
    timerLoop_.postAfter(delay, [queue = std::weak_ptr(self_), task = std::move(task)]() mutable {
        // The weak pointer expires with the queue, so a task that comes due later is dropped.
        if (auto alive = queue.lock()) (*alive)->async(std::move(task));
    });
}

void MainQueue::async(Task task) { loop_.post(std::move(task)); }

void MainQueue::sync(Task task) {
    if (loop_.isLoopThread()) {
        task();
        return;
    }
    DispatchQueue::sync(std::move(task));
}

}  // namespace kit
