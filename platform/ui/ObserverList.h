#pragma once

#include "platform/core/Subscription.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kit {

// Observers of one kind of change, each held by the Subscription its registration returns. An
// observer may drop its own or another's subscription while being called; one dropped during a
// call round is not called afterwards. Main thread only.
template <class... Args>
class ObserverList {
public:
    using Observer = std::function<void(Args...)>;

    [[nodiscard]] Subscription add(Observer observer) {
        auto entry = std::make_shared<Entry>();
        entry->observer = std::move(observer);
        entries_.push_back(entry);
        return Subscription(entry);
    }

    void notify(Args... args) {
        std::erase_if(entries_, [](const std::weak_ptr<Entry>& e) {
            const auto entry = e.lock();
            return !entry || !entry->active;
        });
        const std::vector<std::weak_ptr<Entry>> round = entries_;
        for (const auto& weak : round) {
            const auto entry = weak.lock();
            if (entry && entry->active) {
                entry->observer(args...);
            }
        }
    }

    bool empty() const {
        for (const auto& weak : entries_) {
            const auto entry = weak.lock();
            if (entry && entry->active) {
                return false;
            }
        }
        return true;
    }

private:
    struct Entry : SubscriptionState {
        Observer observer;
    };

    std::vector<std::weak_ptr<Entry>> entries_;
};

}  // namespace kit
