#pragma once

#include "platform/core/DispatchQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kit {

// A queue served by a fixed number of worker threads: one thread makes a serial queue, several a
// concurrent one (the global queue is one of these). Destruction runs what is queued, then joins.
class WorkerQueue final : public DispatchQueue {
public:
    WorkerQueue(RunLoop& timerLoop, std::string name, int threads);
    ~WorkerQueue() override;
    WorkerQueue(const WorkerQueue&) = delete;
    WorkerQueue& operator=(const WorkerQueue&) = delete;

    void async(Task task) override;

    const std::string& name() const { return name_; }
    // Drops tasks that have not started. Returns how many were dropped.
    std::size_t cancelPending();
    // Blocks until no task is queued or running.
    void waitIdle();
    // Tasks queued or running.
    std::size_t pendingCount() const;
    bool isWorkerThread() const;

private:
    void work();

    std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Task> tasks_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace kit
