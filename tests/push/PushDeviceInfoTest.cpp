/*
 * Checks the JSON made from the device's fields: which entries are always there, which are left
 * out when missing or empty, and how a location is written.
 */
#include "push/PushDeviceInfo.h"

#include <gtest/gtest.h>

namespace {

// Fixes the first four fields, so a test states only the two that may be absent.
PushDeviceInfo::Fields fields(std::optional<std::string> pn, std::optional<std::string> ip) {
    return {"1234", "1.0.0", "iPhone7,2", "9.3", std::move(pn), std::move(ip)};
}

TEST(PushDeviceInfo, CarriesTheAlwaysPresentEntries) {
    const PushDeviceInfo info(fields(std::nullopt, std::nullopt));
    EXPECT_EQ(info.toJson(), (kit::Json{{"brand", "iOS"},
                                        {"appid", "1234"},
                                        {"appver", "1.0.0"},
                                        {"devtmodel", "iPhone7,2"},
                                        {"osver", "9.3"}}));
    EXPECT_EQ(info.entry("brand"), "iOS");
    // Before setLocation is called the entry has no value at all, not an empty object.
    EXPECT_FALSE(info.entry("location"));
}

TEST(PushDeviceInfo, LeavesOutEmptyPnAndIp) {
    // Empty texts count as missing: the keys are absent, not present with "".
    const PushDeviceInfo empty(fields("", ""));
    EXPECT_FALSE(empty.toJson().contains("pn"));
    EXPECT_FALSE(empty.toJson().contains("ip"));
    EXPECT_FALSE(empty.entry("pn"));

    const PushDeviceInfo set(fields("tag", "192.168.1.20"));
    EXPECT_EQ(set.toJson()["pn"], "tag");
    EXPECT_EQ(set.toJson()["ip"], "192.168.1.20");
}

TEST(PushDeviceInfo, WritesTheLocationAsSixDecimalTexts) {
    PushDeviceInfo info(fields(std::nullopt, std::nullopt));
    info.setLocation(39.908692, -116.4);
    EXPECT_TRUE(info.hasLocation());
    // Both numbers become JSON strings, and -116.4 is padded to "-116.400000".
    EXPECT_EQ(info.toJson()["location"], (kit::Json{{"lat", "39.908692"}, {"lon", "-116.400000"}}));
}

}  // namespace
