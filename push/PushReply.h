#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <optional>
#include <string>

// What the push service answers to every request, read without trusting its types: "msgcode"
// (0 success), "msgdesc", and for get_deviceid "devid" and "binduser". Any JSON value may come
// back; one that is not an object has none of the fields.
class PushReply {
public:
    explicit PushReply(const kit::Json& reply) : reply_(reply) {}

    // "msgcode" as an integer: a number, or the leading digits of a text; 0 when missing.
    std::int64_t msgcode() const;
    // "msgdesc" when it is a text.
    std::optional<std::string> msgdesc() const;
    // "devid" when it is a non-empty text, or an integral number as its decimal text.
    std::optional<std::string> devid() const;
    // The truth value of "binduser" (a boolean, a number, or a text read as the platform does);
    // false when missing.
    bool binduser() const;
    // The text kept for "binduser": "1" or "0" for a boolean, a number's decimal text, a text as
    // it is; nothing when missing or of another type.
    std::optional<std::string> binduserText() const;

private:
    const kit::Json& reply_;
};
