/*
 * Gives a WorkerQueue the interface of an operation queue: each method forwards to one call on it,
 * with no state or locking added here.
 */
#pragma once

#include "platform/core/WorkerQueue.h"

#include <memory>

namespace kit {

// The platform's operation queue: operations run on up to maxConcurrentOperationCount threads.
class OperationQueue {
public:
    using Operation = std::function<void()>;

    OperationQueue(RunLoop& timerLoop, std::string name, int maxConcurrentOperationCount = 4)
        : queue_(timerLoop, std::move(name), maxConcurrentOperationCount) {}

    void addOperation(Operation operation) { queue_.async(std::move(operation)); }
    void cancelAllOperations() { queue_.cancelPending(); }
    void waitUntilAllOperationsAreFinished() { queue_.waitIdle(); }
    std::size_t operationCount() const { return queue_.pendingCount(); }

private:
    // The sole member, so its lifetime is that of the OperationQueue.
    WorkerQueue queue_;
};

}  // namespace kit
