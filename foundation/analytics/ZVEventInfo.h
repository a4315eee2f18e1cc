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

    std::optional<std::string> operateType;  // event or page name
    std::optional<std::string> objId;
    std::optional<std::string> stayTime;  // page: whole seconds open; event: its parameters
    std::optional<std::string> userName;
    std::optional<std::string> operateDate;  // "yyyy-MM-dd HH:mm:ss", device time zone
    std::optional<std::string> appVersion;   // "V" and the short version
    std::optional<std::string> productLine;
    std::optional<std::string> deviceID;
    std::optional<std::string> deviceModel;
    std::optional<std::string> deviceBrand;
    std::optional<std::string> deviceOSVersion;
    std::optional<std::string> city;
    std::optional<std::string> jobLevel;
    std::optional<std::string> isAgency;
    std::optional<std::string> latilongi;  // "%f_%f", taken when the record is written
    std::optional<std::string> userId;

    // The sixteen fields in their declared order, keyed by their names.
    static const std::array<Field, 16>& fields();

    // A JSON object with one member per field: its text, or null when absent.
    static kit::Json entityToDictionary(const ZVEventInfo& info);
};
