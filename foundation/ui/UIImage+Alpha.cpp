/*
 * Makes two kinds of image: a copy of an image drawn through an alpha, and a small single-colour
 * one.
 */
#include "foundation/ui/UIImage+Alpha.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/ui/Screen.h"

namespace Alpha {

kit::ImagePtr imageByApplyingAlpha(const kit::ImagePtr& image, double alpha) {
    if (!image) return nullptr;
    const kit::Size size = image->size();
    kit::BitmapContext bitmap(size, kit::Screen::mainScreen().scale());
    if (!bitmap.isValid()) return nullptr;
    auto& context = bitmap.context();
    // These two steps map y to height - y: with height 10, y 0 goes to 10 and y 10 to 0. Swapped,
    // the drawing would fall outside the bitmap.
    context.scale(1, -1);
    context.translate(0, -size.height);
    context.setBlendMode(kit::BlendMode::Multiply);
    context.setAlpha(alpha);
    context.drawBitmap(*image, {0, 0, size.width, size.height});
    return bitmap.makeImage();
}

kit::ImagePtr imageFromColor(const kit::Color& color) { return kit::Image::withColor(color, {20, 20}, 1); }

}  // namespace Alpha
