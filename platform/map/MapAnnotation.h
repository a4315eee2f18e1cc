#pragma once

#include "platform/services/LocationTypes.h"

#include <string>

namespace kit {

// A point on the map with a title: what a pin stands for. Subclasses carry their own data.
class MapAnnotation {
public:
    MapAnnotation() = default;
    explicit MapAnnotation(Coordinate2D coordinate, std::string title = {})
        : coordinate_(coordinate), title_(std::move(title)) {}
    virtual ~MapAnnotation() = default;

    Coordinate2D coordinate() const { return coordinate_; }
    // The map view moves the pin on its next layout.
    void setCoordinate(Coordinate2D coordinate) { coordinate_ = coordinate; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

private:
    Coordinate2D coordinate_;
    std::string title_;
};

}  // namespace kit
