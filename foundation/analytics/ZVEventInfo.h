#pragma once

#include "platform/core/Json.h"

#include <array>
#include <optional>
#include <string>

// One analytics record: sixteen texts, each of which may be absent (null in the event file).
class ZVEventInfo {
public:
    using Value = std::optional<std::string>;

    struct Field {
        const char* key;
        Value ZVEventInfo::*member;
    };

    Value operateType;  // event or page name
    Value objId;
    Value stayTime;     // page: whole seconds open; event: its parameters
    Value userName;
    Value operateDate;  // "yyyy-MM-dd HH:mm:ss", device time zone
    Value appVersion;   // "V" and the short version
    Value productLine;
    Value deviceID;
    Value deviceModel;
    Value deviceBrand;
    Value deviceOSVersion;
    Value city;
    Value jobLevel;
    Value isAgency;
    Value latilongi;    // "%f_%f", taken when the record is written
    Value userId;

    // The sixteen fields in their declared order, keyed by their names.
    static const std::array<Field, 16>& fields();

    // A JSON object with one member per field: its text, or null when absent.
    static kit::Json entityToDictionary(const ZVEventInfo& info);
};
