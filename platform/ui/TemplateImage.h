#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

namespace kit {

// Images used as templates, the way bars draw their items: only the image's coverage (its alpha)
// counts, filled with one colour. Main thread or not: it keeps no state.
class TemplateImage {
public:
    // The image's shape in `color`, at the image's size and scale; nothing for no image.
    static ImagePtr filled(const ImagePtr& image, const Color& color);
};

}  // namespace kit
