/*
 * Holds the device fields and an optional location, and gives them out singly by key or together
 * as JSON. The constructor settles which optional fields exist, so both readers need test just for
 * presence.
 */
#include "push/PushDeviceInfo.h"

#include "platform/core/Text.h"

namespace {

std::optional<std::string> nonEmpty(std::optional<std::string> text) {
    if (text && text->empty()) return std::nullopt;
    return text;
}

}  // namespace

PushDeviceInfo::PushDeviceInfo(Fields fields) : fields_(std::move(fields)) {
    // An empty text becomes nothing here; with pn "" the JSON has no "pn" key and entry("pn")
    // answers nothing.
    fields_.pn = nonEmpty(std::move(fields_.pn));
    fields_.ip = nonEmpty(std::move(fields_.ip));
}

std::optional<std::string> PushDeviceInfo::entry(std::string_view key) const {
    if (key == "brand") return kBrand;
    if (key == "appid") return fields_.appid;
    if (key == "appver") return fields_.appver;
    if (key == "devtmodel") return fields_.devtmodel;
    if (key == "osver") return fields_.osver;
    if (key == "pn") return fields_.pn;
    if (key == "ip") return fields_.ip;
    // Unknown keys end here, and so does "location", which toJson alone gives out.
    return std::nullopt;
}

void PushDeviceInfo::setLocation(double latitude, double longitude) {
    // Stored as text, so the JSON carries strings: 1.5 becomes "1.500000".
    location_ = Location{kit::format("%lf", latitude), kit::format("%lf", longitude)};
}

kit::Json PushDeviceInfo::toJson() const {
    kit::Json info = {
        {"brand", kBrand},
        {"appid", fields_.appid},
        {"appver", fields_.appver},
        {"devtmodel", fields_.devtmodel},
        {"osver", fields_.osver},
    };
    if (fields_.pn) info["pn"] = *fields_.pn;
    if (fields_.ip) info["ip"] = *fields_.ip;
    if (location_) info["location"] = {{"lat", location_->lat}, {"lon", location_->lon}};
    return info;
}
