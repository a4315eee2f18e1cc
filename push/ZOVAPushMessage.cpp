/*
 * Turns a notification payload into a message object, and that object back into JSON. Each payload
 * member is looked up by name and handed to a small reader that accepts a null pointer and yields
 * an empty value, or zero for the badge, when the type does not fit. An odd field therefore costs
 * only itself, and the JSON form leaves out the texts that stayed empty.
 */
#include "push/ZOVAPushMessage.h"

#include "platform/core/NumberConversion.h"
#include "platform/core/Text.h"

namespace {

std::optional<std::string> textOf(const kit::Json* value) {
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<std::string> identifierOf(const kit::Json* value) {
    if (value && value->is_number()) return value->dump();
    return textOf(value);
}

std::optional<std::string> alertOf(const kit::Json* value) {
    if (value && value->is_object()) {
        // Any string title wins, even an empty one; the body is used only when the title is
        // missing or not a string.
        if (auto title = textOf(kit::jsonMember(*value, "title"))) return title;
        return textOf(kit::jsonMember(*value, "body"));
    }
    return textOf(value);
}

std::int64_t integerOf(const kit::Json* value) {
    if (!value) return 0;
    if (const auto number = kit::jsonInteger(*value)) return *number;
    if (value->is_string()) return kit::integerValue(value->get_ref<const std::string&>());
    return 0;
}

}  // namespace

std::shared_ptr<ZOVAPushMessage> ZOVAPushMessage::messageWithPayload(const kit::Json& payload) {
    std::shared_ptr<ZOVAPushMessage> message(new ZOVAPushMessage);
    message->messageContent_ = textOf(kit::jsonMember(payload, "custom_info"));
    message->messageID_ = identifierOf(kit::jsonMember(payload, "id"));
    message->messageInfos_ = payload;
    const kit::Json* aps = kit::jsonMember(payload, "aps");
    // Without a filled "aps" object the badge stays 0 and alert and sound stay empty.
    if (aps && aps->is_object() && !aps->empty()) {
        message->badge_ = integerOf(kit::jsonMember(*aps, "badge"));
        message->alert_ = alertOf(kit::jsonMember(*aps, "alert"));
        message->sound_ = textOf(kit::jsonMember(*aps, "sound"));
    }
    return message;
}

kit::Json ZOVAPushMessage::toJson() const {
    kit::Json object = {{"badge", badge_}, {"messageInfos", messageInfos_}};
    if (messageID_) object["messageID"] = *messageID_;
    if (messageContent_) object["messageContent"] = *messageContent_;
    if (alert_) object["alert"] = *alert_;
    if (sound_) object["sound"] = *sound_;
    return object;
}
