#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <optional>
#include <string>

// The conversions between reply values and model fields, shared by every field table.
//
// read() fills a field from a JSON value and tells whether it did: a number fills an integer,
// floating or truth field (a floating number is cut toward zero for an integer field, and a value
// out of range saturates); a text of decimal digits (optionally signed, blanks around it allowed)
// fills an integer field; a number fills a text field as its decimal text; a JSON truth value
// counts as the number 1 or 0. Null, and any other pairing, leaves the field as it is.
//
// write() gives the JSON value of a field; an absent optional gives null.
class ZVFieldConversion {
public:
    static bool read(const kit::Json& value, std::int32_t& field);
    static bool read(const kit::Json& value, std::int64_t& field);
    static bool read(const kit::Json& value, double& field);
    static bool read(const kit::Json& value, bool& field);
    static bool read(const kit::Json& value, std::string& field);
    static bool read(const kit::Json& value, std::optional<std::string>& field);
    static bool read(const kit::Json& value, std::optional<double>& field);
    // A JSON field takes a value of the given kind only (an object for a dictionary field, an
    // array for a list of raw records).
    static bool read(const kit::Json& value, kit::Json& field, kit::Json::value_t kind);

    static kit::Json write(std::int32_t field) { return field; }
    static kit::Json write(std::int64_t field) { return field; }
    static kit::Json write(double field) { return field; }
    static kit::Json write(bool field) { return field; }
    static kit::Json write(const std::string& field) { return field; }
    static kit::Json write(const std::optional<std::string>& field);
    static kit::Json write(const std::optional<double>& field);
    static kit::Json write(const kit::Json& field) { return field; }

    // The decimal text of a JSON number, without the locale: integers in full, floating numbers
    // in the shortest form that reads back the same. Nothing for other values.
    static std::optional<std::string> numberText(const kit::Json& value);
};
