/*
 * Flattens a JSON object into key and value pairs and writes them as percent-escaped form text.
 * formPairs walks the tree and leaves the pairs unescaped, so they can also serve bodies that need
 * no escaping; formEncode escapes and joins them.
 */
#include "platform/net/FormEncoding.h"

#include "platform/core/Text.h"

#include <charconv>

namespace kit {
namespace {

// Recurses with the key built so far: {"a":{"b":[1,2]}} goes through "a" and "a[b]" and gives two
// pairs, both with the key "a[b][]" and with the values 1 and 2.
void appendPairs(const std::string& key, const Json& value, std::vector<FormPair>& pairs) {
    if (value.is_object()) {
        for (const auto& [subkey, subvalue] : value.items()) {
            // An empty key marks the top level, where the name stands without brackets.
            appendPairs(key.empty() ? subkey : key + "[" + subkey + "]", subvalue, pairs);
        }
    } else if (value.is_array()) {
        for (const auto& element : value) appendPairs(key + "[]", element, pairs);
    } else if (value.is_null()) {
        pairs.push_back({key, std::nullopt});
    } else {
        pairs.push_back({key, formValueText(value)});
    }
}

std::string shortestDecimal(double number) {
    char buffer[64];
    // std::to_chars ignores the locale and picks the shortest text that reads back as the same
    // number, so 0.1 stays "0.1".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    if (result.ec != std::errc()) return format("%.17g", number);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::vector<FormPair> formPairs(const Json& parameters) {
    std::vector<FormPair> pairs;
    if (parameters.is_object()) appendPairs({}, parameters, pairs);
    return pairs;
}

std::string formValueText(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string: return value.get_ref<const std::string&>();
    case Json::value_t::boolean: return value.get<bool>() ? "1" : "0";
    case Json::value_t::number_integer: return format("%lld", static_cast<long long>(value.get<std::int64_t>()));
    case Json::value_t::number_unsigned:
        return format("%llu", static_cast<unsigned long long>(value.get<std::uint64_t>()));
    case Json::value_t::number_float: return shortestDecimal(value.get<double>());
    // Scalars are handled above; objects and lists land here when the function is called directly,
    // since appendPairs takes them apart first.
    default: return toJsonText(value);
    }
}

std::string escapeFormKey(std::string_view key) {
    static const std::string allowed = std::string(kFormValueAllowedCharacters) + "[]";
    return percentEncode(key, allowed);
}

std::string escapeFormValue(std::string_view value) { return percentEncode(value, kFormValueAllowedCharacters); }

std::string formEncode(const Json& parameters) {
    std::string encoded;
    for (const auto& pair : formPairs(parameters)) {
        if (!encoded.empty()) encoded += '&';
        encoded += escapeFormKey(pair.key);
        // A null adds no "=", while an empty text does: "c" against "c=".
        if (pair.value) {
            encoded += '=';
            encoded += escapeFormValue(*pair.value);
        }
    }
    return encoded;
}

}  // namespace kit
