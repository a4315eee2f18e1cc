#pragma once

#include "platform/core/Json.h"
#include "platform/core/Subscription.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kit {

struct Notification {
    std::string name;
    const void* object = nullptr;  // the sender, compared by identity only
    Json userInfo;
};

// Named notifications delivered synchronously on the posting thread, in registration order.
// An observer may remove itself or others during delivery; one removed during a delivery is not
// called afterwards.
class NotificationCenter {
public:
    using Observer = std::function<void(const Notification&)>;

    // Observes `name`; with a non-null `object`, only notifications from that sender.
    [[nodiscard]] Subscription addObserver(std::string name, Observer observer,
                                           const void* object = nullptr);

    void post(const Notification& notification);
    void post(std::string name, const void* object = nullptr, Json userInfo = {});

private:
    struct Entry;

    std::mutex mutex_;
    std::map<std::string, std::vector<std::weak_ptr<Entry>>, std::less<>> observers_;
};

}  // namespace kit
