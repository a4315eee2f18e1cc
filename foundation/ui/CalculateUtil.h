#pragma once

#include "platform/core/Calendar.h"
#include "platform/core/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Calendar dates as "yyyy-MM-dd" texts for the statistics requests and the date fields of forms,
// in the device's time zone. Safe from any thread.
class CalculateUtil {
public:
    // The date `days` days before the given one, as "yyyy-MM-dd" ("" outside the calendar).
    static std::string getStartDateToDate(std::int32_t days, kit::Date withDate);
    // Now as "yyyy-MM-dd".
    static std::string getCurrentDate();
    // Now as "yyyy-MM-dd HH:mm:ss.SSS".
    static std::string currentDateDescription();
    // The date a "yyyy-MM-dd" text gives, or nothing; the result is written to the console.
    static std::optional<kit::Date> getDateFromString(std::string_view text);
    static std::string getStringFromDate(kit::Date date);
    static std::optional<kit::DateComponents> getDateComponentFromDate(kit::Date date);
};
