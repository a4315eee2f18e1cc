#pragma once

#include "platform/graphics/Image.h"

#include <string>
#include <vector>

namespace images {

struct SheetEntry {
    std::string name;
    kit::ImagePtr image;
};

// One picture of all the images, each over a checkerboard (so that white, dark and transparent
// parts all show) with its name and size in points underneath; small images are shown enlarged.
// For people to look at; the app never reads it.
kit::ImagePtr makeContactSheet(const std::vector<SheetEntry>& entries);

}  // namespace images
