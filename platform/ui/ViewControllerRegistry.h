#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace kit {

// Screens by class name: the program registers each screen class that others create from its
// name (the tab bar's tabs), and instantiate() makes a new one with its plain constructor. Main
// thread only.
class ViewControllerRegistry {
public:
    using Factory = std::function<std::shared_ptr<ViewController>()>;

    // The process's registry.
    static ViewControllerRegistry& shared();

    // Registers (or replaces) the factory under the name.
    void registerClass(std::string name, Factory factory);
    template <class T>
    void registerClass(std::string name) {
        static_assert(std::is_base_of_v<ViewController, T>, "only screens are registered");
        registerClass(std::move(name), [] { return std::make_shared<T>(); });
    }
    void unregisterClass(std::string_view name);
    bool contains(std::string_view name) const;

    // A new screen of the class; null (with a console line) for a name that is not registered.
    std::shared_ptr<ViewController> instantiate(std::string_view name) const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace kit
