#pragma once

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Size.h"
#include "platform/graphics/SurfacePtr.h"

#include <memory>

namespace kit {

// An offscreen drawing: a transparent (not opaque) bitmap of a size in points at a scale (2 for
// the screen, 1 where a caller asks), with a GraphicsContext whose user space is in points.
// makeImage() gives an Image of what was drawn so far, with the same scale; takeImage() gives the
// bitmap itself to an Image when the drawing is done, without a copy.
class BitmapContext {
public:
    // Bitmaps are limited to 32767 pixels a side; a larger, negative or non-finite size gives an
    // invalid context of no pixels, into which drawing goes nowhere.
    BitmapContext(Size size, double scale);
    ~BitmapContext();
    BitmapContext(const BitmapContext&) = delete;
    BitmapContext& operator=(const BitmapContext&) = delete;

    bool isValid() const { return valid_; }
    Size size() const { return size_; }
    double scale() const { return scale_; }

    GraphicsContext& context() { return *context_; }

    // A copy of the bitmap; later drawing does not change it. Nothing when invalid.
    ImagePtr makeImage() const;
    // The bitmap as an Image, without copying its pixels; the context is invalid afterwards and
    // further drawing goes nowhere. Nothing when invalid.
    ImagePtr takeImage() &&;

private:
    Size size_;
    double scale_;
    bool valid_ = false;
    SurfacePtr surface_;
    std::unique_ptr<GraphicsContext> context_;
};

}  // namespace kit
