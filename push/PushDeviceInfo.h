#pragma once

#include "platform/core/Json.h"

#include <optional>
#include <string>
#include <string_view>

// The device record that the push client sends whole as "info" with get_deviceid and bind_token,
// and whose entries the reports read one by one: "brand", "appid", "appver", "devtmodel" and
// "osver" always; "pn" and "ip" when known; "location" {"lat", "lon"} once a fix has been taken.
class PushDeviceInfo {
public:
    static constexpr const char* kBrand = "iOS";

    struct Fields {
        std::string appid;
        std::string appver;
        std::string devtmodel;
        std::string osver;
        std::optional<std::string> pn;  // left out when empty
        std::optional<std::string> ip;  // left out when empty
    };

    explicit PushDeviceInfo(Fields fields);

    // A text entry by its key; nothing when the record has none ("location" is not a text).
    std::optional<std::string> entry(std::string_view key) const;

    bool hasLocation() const { return location_.has_value(); }
    // Each coordinate as the text of a double with six decimals.
    void setLocation(double latitude, double longitude);

    kit::Json toJson() const;

private:
    struct Location {
        std::string lat;
        std::string lon;
    };

    Fields fields_;
    std::optional<Location> location_;
};
