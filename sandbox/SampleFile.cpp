/*
 * Reads a JSON object from a file and takes typed members out of it, turning a wrong type into a
 * fallback instead of an exception.
 */
#include "sandbox/SampleFile.h"

#include "platform/core/Files.h"

namespace sandbox {

std::optional<kit::Json> SampleFile::readObject(const std::filesystem::path& file, std::string& error) {
    const auto text = kit::Files::read(file);
    auto value = text ? kit::parseJson(*text) : std::nullopt;
    // An unreadable file, broken JSON and a top-level array all end here with the same message.
    if (!value || !value->is_object()) {
        error = "sandbox: " + file.string() + " is missing or not a JSON object";
        return std::nullopt;
    }
    return value;
}

std::string SampleFile::text(const kit::Json& record, std::string_view key, std::string fallback) {
    const kit::Json* value = kit::jsonMember(record, key);
    return value && value->is_string() ? value->get<std::string>() : fallback;
}

double SampleFile::number(const kit::Json& record, std::string_view key, double fallback) {
    const kit::Json* value = kit::jsonMember(record, key);
    return value && value->is_number() ? value->get<double>() : fallback;
}

std::int64_t SampleFile::integer(const kit::Json& record, std::string_view key, std::int64_t fallback) {
    const kit::Json* value = kit::jsonMember(record, key);
    // Stricter than number(): a member written 3.0 gives the fallback here, while number() also
    // accepts a plain 3.
    return value && value->is_number_integer() ? value->get<std::int64_t>() : fallback;
}

}  // namespace sandbox
