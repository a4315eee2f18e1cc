#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

// An image with an alpha applied, and a plain colour image.
namespace Alpha {

// A new image of the same size at the device scale: the bitmap drawn flipped, multiplied, with the
// given alpha. Null for a null image.
kit::ImagePtr imageByApplyingAlpha(const kit::ImagePtr& image, double alpha);

// A 20 by 20 point image at scale 1 filled with the colour.
kit::ImagePtr imageFromColor(const kit::Color& color);

}  // namespace Alpha
