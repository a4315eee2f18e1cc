/*
 * Draws into an in-memory cairo surface measured in points and hands the pixels out as an Image.
 * makeImage() copies them and leaves the context usable, while takeImage() gives the surface
 * itself away and ends the context's use.
 */
#include "platform/graphics/BitmapContext.h"

#include <cairo.h>

#include <cmath>

namespace kit {

namespace {

// Applies to each side separately, not to the area.
constexpr double kMaxPixels = 32767;

int pixelsFor(double points, double scale, bool& ok) {
    // Rounds up so that a partly covered pixel is kept: 33.3 points at scale 3 need 100 pixels.
    // The small subtraction absorbs floating-point noise, so 20.000000000000004 gives 20, not 21.
    const double pixels = std::ceil(points * scale - 1e-9);
    if (!std::isfinite(pixels) || pixels < 0 || pixels > kMaxPixels) {
        ok = false;
        return 0;
    }
    return static_cast<int>(pixels);
}

}  // namespace

BitmapContext::BitmapContext(Size size, double scale) : size_(size), scale_(scale) {
    bool ok = std::isfinite(scale) && scale > 0;
    const int width = ok ? pixelsFor(size.width, scale, ok) : 0;
    const int height = ok ? pixelsFor(size.height, scale, ok) : 0;
    // A bad size or scale still gets an empty surface, so context_ is never null and drawing calls
    // have a target.
    surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ok ? width : 0, ok ? height : 0));
    valid_ = ok && cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS;
    cairo_t* cr = cairo_create(surface_.get());
    if (valid_) {
        cairo_scale(cr, scale, scale);
    }
    context_ = std::make_unique<GraphicsContext>(cr);
    cairo_destroy(cr);
}

BitmapContext::~BitmapContext() = default;

ImagePtr BitmapContext::makeImage() const {
    if (!valid_) {
        return nullptr;
    }
    cairo_surface_flush(surface_.get());
    const int width = cairo_image_surface_get_width(surface_.get());
    const int height = cairo_image_surface_get_height(surface_.get());
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(copy);
    // Replaces the target pixels, alpha included, instead of blending onto them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface_.get(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return Image::adopt(copy, scale_);
}

ImagePtr BitmapContext::takeImage() && {
    if (!valid_) {
        return nullptr;
    }
    // The context's drawing state keeps a reference to the bitmap: it goes first, for one that
    // draws on a surface of no pixels, so that nothing drawn later reaches the image.
    SurfacePtr nowhere(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0));
    cairo_t* cr = cairo_create(nowhere.get());
    context_ = std::make_unique<GraphicsContext>(cr);
    cairo_destroy(cr);
    valid_ = false;
    cairo_surface_flush(surface_.get());
    return Image::adopt(surface_.release(), scale_);
}

}  // namespace kit
