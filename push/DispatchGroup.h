#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace kit {
class DispatchQueue;
}

// A count of outstanding work with tasks that run once the count is back at zero, as the
// platform's dispatch groups: notify() hands its task to the queue at once when nothing is
// outstanding, else when the last leave() comes. Thread-safe. The queues must outlive the group's
// waiting tasks.
class DispatchGroup {
public:
    using Task = std::function<void()>;

    void enter();
    // Ignored when nothing is outstanding.
    void leave();
    void notify(kit::DispatchQueue& queue, Task task);
    bool isEmpty() const;

private:
    mutable std::mutex mutex_;
    int outstanding_ = 0;
    std::vector<std::pair<kit::DispatchQueue*, Task>> waiting_;
};
