/*
 * Keeps a map from class names to factories in one shared registry, and makes a new screen by
 * calling the factory found.
 */
#include "platform/ui/ViewControllerRegistry.h"

#include "platform/core/Log.h"
#include "platform/ui/ViewController.h"

namespace kit {

ViewControllerRegistry& ViewControllerRegistry::shared() {
    static ViewControllerRegistry registry;
    return registry;
}

void ViewControllerRegistry::registerClass(std::string name, Factory factory) {
    // An empty factory removes the name, so instantiate never calls an empty std::function, which
    // would throw.
    if (!factory) {
        unregisterClass(name);
        return;
    }
    factories_.insert_or_assign(std::move(name), std::move(factory));
}

void ViewControllerRegistry::unregisterClass(std::string_view name) {
    // The map's transparent comparison finds a string_view without building a string; erasing goes
    // through the iterator.
    if (const auto found = factories_.find(name); found != factories_.end()) {
        factories_.erase(found);
    }
}

bool ViewControllerRegistry::contains(std::string_view name) const {
    return factories_.find(name) != factories_.end();
}

std::shared_ptr<ViewController> ViewControllerRegistry::instantiate(std::string_view name) const {
    const auto found = factories_.find(name);
    if (found == factories_.end()) {
        Log::line("ViewControllerRegistry: no screen class is registered as \"" + std::string(name) + "\"");
        return nullptr;
    }
    return found->second();
}

}  // namespace kit
