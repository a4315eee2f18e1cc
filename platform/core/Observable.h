#pragma once

#include "platform/core/Subscription.h"

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace kit {

// An observable property: every set tells every observer, a set to the same value included.
// Observers are held weakly through their Subscription and called in registration order on the
// setting thread, outside the lock; removing an observer during delivery is safe. Reads are safe
// from any thread.
template <class T>
class Observable {
public:
    using Observer = std::function<void(const T& oldValue, const T& newValue)>;

    Observable() = default;
    explicit Observable(T initial) : value_(std::move(initial)) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }

    void set(T value) {
        T old;
        std::vector<std::shared_ptr<Entry>> targets;
        {
            std::lock_guard lock(mutex_);
            old = std::exchange(value_, value);
            std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
            for (const auto& weak : observers_) {
                if (auto entry = weak.lock()) targets.push_back(std::move(entry));
            }
        }
        for (const auto& entry : targets) {
            if (entry->active) entry->observer(old, value);
        }
    }

    [[nodiscard]] Subscription observe(Observer observer) {
        auto entry = std::make_shared<Entry>();
        entry->observer = std::move(observer);
        std::lock_guard lock(mutex_);
        observers_.push_back(entry);
        return Subscription(std::move(entry));
    }

private:
    struct Entry : SubscriptionState {
        Observer observer;
    };

    mutable std::mutex mutex_;
    T value_{};
    std::vector<std::weak_ptr<Entry>> observers_;
};

}  // namespace kit
