/*
 * Chains tasks so that the end of one starts the next. async stores a task and starts the chain if
 * it is idle; runNext passes the front task to the work queue, and waitFor polls the flag of a
 * task that answered one before calling runNext again. The shared State carries the chain, and the
 * callbacks hold it weakly.
 */
#include "push/PushBindQueue.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/core/TimerHandle.h"

#include <deque>
#include <mutex>

struct PushBindQueue::State : std::enable_shared_from_this<State> {
    State(std::string label, kit::DispatchQueue& workQueue, kit::RunLoop& pollLoop)
        : label(std::move(label)), workQueue(workQueue), pollLoop(pollLoop) {}

    // Runs the next task, or marks the queue idle when there is none.
    void runNext() {
        Task task;
        {
            std::lock_guard lock(mutex);
            if (tasks.empty()) {
                // Cleared under the lock that async takes to add a task, so a task added at this
                // moment either is seen here or restarts the chain.
                running = false;
                return;
            }
            task = std::move(tasks.front());
            tasks.pop_front();
        }
        // The weak pointer lets a task still waiting on the work queue fall away once the owner
        // has released the state.
        workQueue.async([weak = weak_from_this(), task = std::move(task)] {
            auto self = weak.lock();
            if (!self) return;
            Finished finished = task();
            if (!finished) {
                self->runNext();
                return;
            }
            self->waitFor(std::move(finished));
        });
    }

    void waitFor(Finished finished) {
        std::lock_guard lock(mutex);
        poll = pollLoop.scheduleRepeating(kPollInterval, [weak = weak_from_this(), finished] {
            if (!finished->load()) return;
            auto self = weak.lock();
            if (!self) return;
            {
                // This scope ends before runNext, which locks the same non-recursive mutex.
                std::lock_guard lock(self->mutex);
                self->poll.cancel();
            }
            self->runNext();
        });
    }

    const std::string label;
    kit::DispatchQueue& workQueue;
    kit::RunLoop& pollLoop;

    std::mutex mutex;
    std::deque<Task> tasks;
    bool running = false;
    kit::TimerHandle poll;
};

PushBindQueue::PushBindQueue(std::string label, kit::DispatchQueue& workQueue, kit::RunLoop& pollLoop)
    : state_(std::make_shared<State>(std::move(label), workQueue, pollLoop)) {}

PushBindQueue::~PushBindQueue() {
    std::lock_guard lock(state_->mutex);
    state_->poll.cancel();
    state_->tasks.clear();
}

const std::string& PushBindQueue::label() const { return state_->label; }

void PushBindQueue::async(Task task) {
    {
        std::lock_guard lock(state_->mutex);
        state_->tasks.push_back(std::move(task));
        if (state_->running) return;
        // Set before the lock is released, so of several threads adding to an idle queue just one
        // calls runNext.
        state_->running = true;
    }
    state_->runNext();
}
