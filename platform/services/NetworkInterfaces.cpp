/*
 * Copies the system's interface list into plain entries and picks one IPv4 address from them. The
 * choice works on any list of entries, so it does not depend on the machine's own interfaces.
 */
#include "platform/services/NetworkInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>

namespace kit {

std::vector<NetworkInterfaces::Entry> NetworkInterfaces::list() {
    ifaddrs* first = nullptr;
    if (getifaddrs(&first) != 0) return {};
    // Frees the system's list on every way out; the entries hold copies of its text and outlive
    // it.
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(first, &freeifaddrs);

    std::vector<Entry> entries;
    for (const ifaddrs* item = first; item; item = item->ifa_next) {
        Entry entry;
        entry.interfaceName = item->ifa_name ? item->ifa_name : "";
        entry.isLoopback = (item->ifa_flags & IFF_LOOPBACK) != 0;
        // An item may have no address at all, hence the null test. Items of other families stay in
        // the list with an empty address.
        if (item->ifa_addr && item->ifa_addr->sa_family == AF_INET) {
            char text[INET_ADDRSTRLEN] = {};
            const auto* address = reinterpret_cast<const sockaddr_in*>(item->ifa_addr);
            if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) {
                entry.isIPv4 = true;
                entry.address = text;
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<std::string> NetworkInterfaces::primaryIPv4Address() { return primaryIPv4Address(list()); }

std::optional<std::string> NetworkInterfaces::primaryIPv4Address(const std::vector<Entry>& entries) {
    const std::string* chosenInterface = nullptr;
    std::optional<std::string> address;
    for (const auto& entry : entries) {
        if (!entry.isIPv4 || entry.isLoopback || entry.address.empty()) continue;
        // The first usable entry fixes the interface. With eth0 at A, eth1 at B and eth0 at C, the
        // result is C: B is skipped and C replaces A.
        if (chosenInterface && entry.interfaceName != *chosenInterface) continue;
        chosenInterface = &entry.interfaceName;
        address = entry.address;
    }
    return address;
}

}  // namespace kit
