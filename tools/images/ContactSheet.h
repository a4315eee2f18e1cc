#pragma once

#include "platform/graphics/Image.h"

#include <string>
#include <vector>

namespace images {

struct SheetEntry {
    std::string name;
    kit::ImagePtr image;
};

// One picture of all the images, each over a dark checkerboard like the screens most of them sit
// on (its squares show what is transparent), with its name and size in points underneath; small
// images are shown enlarged. Drawn at scale 1, for people to look at; the app never reads it.
kit::ImagePtr makeContactSheet(const std::vector<SheetEntry>& entries);

}  // namespace images
