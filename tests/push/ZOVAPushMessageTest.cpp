#include "push/ZOVAPushMessage.h"

#include <gtest/gtest.h>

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

}  // namespace
