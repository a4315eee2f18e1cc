/*
 * Keeps the count and the list of parked tasks under one lock. A task handed to notify goes
 * straight to its queue at zero, else waits until leave brings the count back there; either way
 * the queue is called after the lock is released.
 */
#include "push/DispatchGroup.h"

#include "platform/core/DispatchQueue.h"

void DispatchGroup::enter() {
    std::lock_guard lock(mutex_);
    ++outstanding_;
}

void DispatchGroup::leave() {
    std::vector<std::pair<kit::DispatchQueue*, Task>> ready;
    {
        std::lock_guard lock(mutex_);
        if (outstanding_ == 0) return;
        if (--outstanding_ > 0) return;
        // The swap empties the list, so a later round of enter and leave does not hand these tasks
        // over again.
        ready.swap(waiting_);
    }
    for (auto& [queue, task] : ready) queue->async(std::move(task));
}

void DispatchGroup::notify(kit::DispatchQueue& queue, Task task) {
    {
        std::lock_guard lock(mutex_);
        if (outstanding_ > 0) {
            waiting_.emplace_back(&queue, std::move(task));
            return;
        }
    }
    queue.async(std::move(task));
}

bool DispatchGroup::isEmpty() const {
    std::lock_guard lock(mutex_);
    return outstanding_ == 0;
}
