#pragma once

#include "platform/graphics/Color.h"

#include <vector>

namespace kit {

// Colour stops for a gradient. Locations run from 0 to 1, one per colour; without locations the
// colours are spread evenly from 0 to 1.
struct Gradient {
    std::vector<Color> colors;
    std::vector<double> locations;

    friend bool operator==(const Gradient&, const Gradient&) = default;
};

}  // namespace kit
