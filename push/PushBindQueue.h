#pragma once

#include "platform/core/Clock.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace kit {
class DispatchQueue;
class RunLoop;
}  // namespace kit

// A serial queue of binds: its tasks run one at a time, in order, on a work queue. A task that
// starts a bind answers the bind's finished flag, and the queue runs nothing else until a poll,
// once per poll interval of run-loop time, finds that flag set; a task that ends at once answers
// nothing and the next task follows straight away. No thread waits meanwhile.
//
// Tasks may be added from any thread. Tasks not yet run are dropped with the queue.
class PushBindQueue {
public:
    using Finished = std::shared_ptr<std::atomic<bool>>;
    using Task = std::function<Finished()>;

    static constexpr kit::Clock::Duration kPollInterval = kit::seconds(1);

    PushBindQueue(std::string label, kit::DispatchQueue& workQueue, kit::RunLoop& pollLoop);
    ~PushBindQueue();
    PushBindQueue(const PushBindQueue&) = delete;
    PushBindQueue& operator=(const PushBindQueue&) = delete;

    const std::string& label() const;
    void async(Task task);

private:
    struct State;
    std::shared_ptr<State> state_;
};
