/*
 * Checks how a push payload is turned into a message: which fields are read from the top level and
 * from aps, and what the readers return when a field is missing, has another type or is out of
 * range. The payload itself is kept whole beside the values read from it, even when it is not an
 * object.
 */
#include "push/ZOVAPushMessage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(ZOVAPushMessage, TakesTheFieldsOfAFullPayload) {
    const kit::Json payload = {
        {"id", "m-1"},
        {"custom_info", R"({"type":"1","ios_content":"维护通知"})"},
        {"aps", {{"alert", "系统通知"}, {"badge", 3}, {"sound", "default"}}},
    };
    const auto message = ZOVAPushMessage::messageWithPayload(payload);
    EXPECT_EQ(message->messageID(), "m-1");
    EXPECT_EQ(message->messageContent(), R"({"type":"1","ios_content":"维护通知"})");
    EXPECT_EQ(message->alert(), "系统通知");
    EXPECT_EQ(message->badge(), 3);
    EXPECT_EQ(message->sound(), "default");
    EXPECT_EQ(message->messageInfos(), payload);
}

TEST(ZOVAPushMessage, AnEmptyOrMissingApsGivesNoAlertSoundOrBadge) {
    for (const kit::Json& payload : {kit::Json{{"id", "x"}, {"aps", kit::Json::object()}}, kit::Json{{"id", "x"}}}) {
        const auto message = ZOVAPushMessage::messageWithPayload(payload);
        // A missing badge reads as 0, so it cannot be told from a real 0, while alert and sound
        // are absent.
        EXPECT_EQ(message->badge(), 0) << payload;
        EXPECT_FALSE(message->alert()) << payload;
        EXPECT_FALSE(message->sound()) << payload;
    }
}

// Payloads come from outside: fields of other types must neither crash nor lose the message.
TEST(ZOVAPushMessage, ReadsFieldsOfUnexpectedTypesSafely) {
    const kit::Json payload = {
        {"id", 42},
        {"custom_info", {{"type", "1"}}},
        {"aps", {{"alert", {{"title", "标题"}, {"body", "正文"}}}, {"badge", "7"}, {"sound", 1}}},
    };
    // Conversion differs by field: the number 42 becomes the text 42 and the badge text 7 the
    // number 7, but an object as custom_info or a number as sound gives nothing. An alert object
    // yields its title, ahead of its body.
    const auto message = ZOVAPushMessage::messageWithPayload(payload);
    EXPECT_EQ(message->messageID(), "42");
    EXPECT_FALSE(message->messageContent());
    EXPECT_EQ(message->alert(), "标题");
    EXPECT_EQ(message->badge(), 7);
    EXPECT_FALSE(message->sound());

    const auto bodyOnly = ZOVAPushMessage::messageWithPayload({{"aps", {{"alert", {{"body", "正文"}}}}}});
    EXPECT_EQ(bodyOnly->alert(), "正文");

    const auto notAnObject = ZOVAPushMessage::messageWithPayload(kit::Json::array({1, 2}));
    EXPECT_FALSE(notAnObject->messageID());
    EXPECT_EQ(notAnObject->messageInfos(), kit::Json::array({1, 2}));
}

// A badge out of the integer range saturates (NaN gives 0) rather than converting undefinedly.
TEST(ZOVAPushMessage, BadgesOutOfRangeSaturate) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // The double 9223372036854775808.0 and the unsigned 1 << 63 are both 2^63, one above max, so
    // neither fits. Comparing a double with max needs care too, since max itself rounds up to 2^63
    // as a double.
    const std::pair<kit::Json, std::int64_t> cases[] = {
        {1e300, max},
        {-1e300, min},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), max},
        {-std::numeric_limits<double>::infinity(), min},
        {9223372036854775808.0, max},
        {std::uint64_t{1} << 63, max},
        {max, max},
        {min, min},
        {"99999999999999999999", max},
    };
    for (const auto& [badge, expected] : cases) {
        SCOPED_TRACE(badge.dump());
        EXPECT_EQ(ZOVAPushMessage::messageWithPayload({{"aps", {{"badge", badge}}}})->badge(), expected);
    }
}

}  // namespace
