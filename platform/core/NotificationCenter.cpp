/*
 * Keeps weak references to observers by notification name; the Subscription handed to the caller
 * holds the strong one. Posting collects the matching live entries under the lock and calls them
 * after releasing it, so an observer may post or subscribe in turn.
 */
#include "platform/core/NotificationCenter.h"

#include <algorithm>

namespace kit {

struct NotificationCenter::Entry : SubscriptionState {
    Observer observer;
    const void* object = nullptr;
};

Subscription NotificationCenter::addObserver(std::string name, Observer observer,
                                             const void* object) {
    auto entry = std::make_shared<Entry>();
    entry->observer = std::move(observer);
    entry->object = object;
    std::lock_guard lock(mutex_);
    auto& list = observers_[std::move(name)];
    // Dropped subscriptions leave expired references behind, which are cleared when the same name
    // is next observed.
    std::erase_if(list, [](const auto& weak) { return weak.expired(); });
    list.push_back(entry);
    return Subscription(std::move(entry));
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Entry>> targets;
    {
        std::lock_guard lock(mutex_);
        const auto it = observers_.find(notification.name);
        if (it == observers_.end()) return;
        for (const auto& weak : it->second) {
            auto entry = weak.lock();
            if (entry && (!entry->object || entry->object == notification.object)) {
                targets.push_back(std::move(entry));
            }
        }
    }
    for (const auto& entry : targets) {
        // Checked just before the call, because an earlier observer in this loop may have ended
        // this subscription.
        if (entry->active) entry->observer(notification);
    }
}

void NotificationCenter::post(std::string name, const void* object, Json userInfo) {
    post(Notification{std::move(name), object, std::move(userInfo)});
}

}  // namespace kit
