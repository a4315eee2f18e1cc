#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kit {

// The device's network interfaces. A phone names its Wi-Fi interface "en0"; this machine's
// interfaces have other names, so the stand-in for "the en0 address" is the IPv4 address of the
// first interface that is not a loopback one.
class NetworkInterfaces {
public:
    // One address of one interface, as the system lists them.
    struct Entry {
        std::string interfaceName;
        bool isIPv4 = false;
        bool isLoopback = false;
        std::string address;  // dotted text for IPv4, empty otherwise
    };

    // The system's list of interface addresses, in its order.
    static std::vector<Entry> list();

    // The dotted IPv4 address of the first non-loopback interface that has one; when that
    // interface lists several, the last wins. Nothing when there is none.
    static std::optional<std::string> primaryIPv4Address();
    static std::optional<std::string> primaryIPv4Address(const std::vector<Entry>& entries);
};

}  // namespace kit
