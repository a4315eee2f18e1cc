/*
 * Keeps the installed factory behind a mutex and calls it anew for each request.
 */
#include "foundation/state/ZVMapLink.h"

#include <mutex>
#include <utility>

namespace {

struct Installation {
    std::mutex mutex;
    ZVMapLink::Factory factory;
};

Installation& installation() {
    static Installation instance;
    return instance;
}

}  // namespace

std::shared_ptr<ZVMapLink> ZVMapLink::shared() {
    Factory factory;
    {
        // Only the copy is made under the lock, so the factory may itself call shared() or
        // install().
        std::lock_guard lock(installation().mutex);
        factory = installation().factory;
    }
    return factory ? factory() : nullptr;
}

void ZVMapLink::install(Factory factory) {
    std::lock_guard lock(installation().mutex);
    installation().factory = std::move(factory);
}
