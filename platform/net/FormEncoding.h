#pragma once

#include "platform/core/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The form encoding of request parameters, as a query string and as an
// application/x-www-form-urlencoded body.
//
// Parameters are a JSON object. Every level is written in ascending key order (byte order of the
// UTF-8 keys); a nested object gives keys "key[sub]", a list one pair "key[]" per element, in
// order; an empty object or list gives no pair. Values are written as text: a text as it stands,
// a number in decimal (the shortest form that reads back the same, never with a locale's
// separator), a boolean as 1 or 0; a null gives the key alone, without "=".
//
// Escaping is over UTF-8: in values everything but A-Z a-z 0-9 "-" "." "_" "~" becomes "%XX"
// (upper-case hex); keys also keep "[" and "]".
namespace kit {

struct FormPair {
    std::string key;                   // flattened, not escaped
    std::optional<std::string> value;  // nothing for a null
};

// The pairs of the parameters, in the order they are written. Anything but an object gives none.
std::vector<FormPair> formPairs(const Json& parameters);

// The text form of one scalar value (see above); objects and lists give their JSON text.
std::string formValueText(const Json& value);

std::string escapeFormKey(std::string_view key);
std::string escapeFormValue(std::string_view value);

// The escaped pairs, "key=value" joined by "&": "a=1&b[]=x&b[]=y&c".
std::string formEncode(const Json& parameters);

}  // namespace kit
