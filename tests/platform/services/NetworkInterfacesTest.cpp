/*
 * Checks how one address is picked from a list of interface entries, first on handmade lists and
 * then on the machine's own list. The picking function takes the list as a parameter, so its rules
 * can be tested without depending on the hardware. An empty optional stands for "no suitable
 * address".
 */
#include "platform/services/NetworkInterfaces.h"

#include "platform/core/Text.h"

#include <gtest/gtest.h>

namespace {

using kit::NetworkInterfaces;
using Entry = NetworkInterfaces::Entry;

struct PickCase {
    const char* name;
    std::vector<Entry> entries;
    std::optional<std::string> expected;
};

class NetworkInterfacesPick : public ::testing::TestWithParam<PickCase> {};

TEST_P(NetworkInterfacesPick, TakesTheFirstNonLoopbackInterfaceWithAnIPv4Address) {
    EXPECT_EQ(NetworkInterfaces::primaryIPv4Address(GetParam().entries), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, NetworkInterfacesPick,
    ::testing::Values(
        PickCase{"none", {}, std::nullopt},
        PickCase{"loopbackOnly", {{"lo", true, true, "127.0.0.1"}}, std::nullopt},
        PickCase{"skipsLoopbackAndIPv6",
                 {{"lo", true, true, "127.0.0.1"}, {"eth0", false, false, ""}, {"eth0", true, false, "10.0.0.5"}},
                 "10.0.0.5"},
        PickCase{"firstInterfaceWins",
                 {{"eth0", true, false, "10.0.0.5"}, {"wlan0", true, false, "192.168.1.9"}},
                 "10.0.0.5"},
        PickCase{"lastAddressOfThatInterfaceWins",
                 {{"eth0", true, false, "10.0.0.5"}, {"wlan0", true, false, "192.168.1.9"},
                  {"eth0", true, false, "10.0.0.6"}},
                 "10.0.0.6"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NetworkInterfaces, TheSystemListGivesADottedNonLoopbackAddressOrNothing) {
    const auto address = NetworkInterfaces::primaryIPv4Address();
    // Having only a loopback address is a valid state of a machine, so it skips the test and does
    // not fail it.
    if (!address) GTEST_SKIP() << "this machine has no non-loopback IPv4 address";
    EXPECT_TRUE(kit::fullMatch(*address, "[0-9]{1,3}(\\.[0-9]{1,3}){3}")) << *address;
    EXPECT_FALSE(kit::hasPrefix(*address, "127."));
}

}  // namespace
