/*
 * Draws an image into a bitmap of its own size and scale, then recolours it there.
 */
#include "platform/ui/TemplateImage.h"

#include "platform/graphics/BitmapContext.h"

#include <cairo.h>

namespace kit {

ImagePtr TemplateImage::filled(const ImagePtr& image, const Color& color) {
    if (!image) {
        return nullptr;
    }
    BitmapContext bitmap(image->size(), image->scale());
    if (!bitmap.isValid()) {
        return nullptr;
    }
    GraphicsContext& context = bitmap.context();
    context.drawImage(*image, Rect{Point{}, image->size()});
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    // IN multiplies the colour by the alpha already drawn: 0.5 over 0.5 gives 0.25, and empty
    // pixels stay empty.
    cairo_set_operator(cr, CAIRO_OPERATOR_IN);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_paint(cr);
    cairo_restore(cr);
    return bitmap.makeImage();
}

}  // namespace kit
