/*
 * Runs tasks in the order they were queued, on threads that share one deque under one mutex.
 * async() wakes a worker through wake_, and work() reports through idle_ when nothing is left for
 * waitIdle() to wait on.
 */
#include "platform/core/WorkerQueue.h"

#include <algorithm>

namespace kit {

WorkerQueue::WorkerQueue(RunLoop& timerLoop, std::string name, int threads)
    : DispatchQueue(timerLoop), name_(std::move(name)) {
    // A count of zero or less still gives one thread, since otherwise queued tasks would never
    // run.
    const int count = std::max(1, threads);
    threads_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
}

WorkerQueue::~WorkerQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void WorkerQueue::async(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

std::size_t WorkerQueue::cancelPending() {
    std::lock_guard lock(mutex_);
    const auto dropped = tasks_.size();
    tasks_.clear();
    // With no task running, no worker would signal idle after the clear, so waiters are woken
    // here.
    if (running_ == 0) idle_.notify_all();
    return dropped;
}

// Must not be called from one of this queue's own tasks: that task counts as running, so the wait
// would not end.
void WorkerQueue::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && running_ == 0; });
}

std::size_t WorkerQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return tasks_.size() + running_;
}

bool WorkerQueue::isWorkerThread() const {
    const auto self = std::this_thread::get_id();
    return std::any_of(threads_.begin(), threads_.end(),
                       [self](const std::thread& t) { return t.get_id() == self; });
}

void WorkerQueue::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) return;  // stopping, and everything queued has run
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        // Counted before the lock is released, so waitIdle() cannot see an empty queue while this
        // task is in hand.
        ++running_;
        lock.unlock();
        task();
        task = nullptr;  // release captures outside the lock
        lock.lock();
        --running_;
        if (tasks_.empty() && running_ == 0) idle_.notify_all();
    }
}

}  // namespace kit
