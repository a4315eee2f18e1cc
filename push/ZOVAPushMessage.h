#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One received push message, made by the push client from a notification payload:
// "custom_info" (messageContent), "id" (messageID), the whole payload (messageInfos) and the
// "alert", "badge" and "sound" of its "aps".
class ZOVAPushMessage {
public:
    // The message of a payload. Fields of an unexpected type are left empty, except that a
    // number id is taken as its decimal text and an alert given as a dictionary by its "title"
    // (else its "body").
    static std::shared_ptr<ZOVAPushMessage> messageWithPayload(const kit::Json& payload);

    const std::optional<std::string>& messageID() const { return messageID_; }
    const std::optional<std::string>& messageContent() const { return messageContent_; }
    const std::optional<std::string>& alert() const { return alert_; }
    std::int64_t badge() const { return badge_; }
    const std::optional<std::string>& sound() const { return sound_; }
    const kit::Json& messageInfos() const { return messageInfos_; }

    // The fields as one object, for notifications.
    kit::Json toJson() const;

private:
    ZOVAPushMessage() = default;

    std::optional<std::string> messageID_;
    std::optional<std::string> messageContent_;
    std::optional<std::string> alert_;
    std::int64_t badge_ = 0;
    std::optional<std::string> sound_;
    kit::Json messageInfos_;
};
