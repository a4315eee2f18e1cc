/*
 * Shows a picture fitted into the view with a movable square over it, and cuts that square out at
 * the picture's pixel size. The only moving state is an offset from the picture's middle;
 * pictureRect and cropRect derive the rest from the current bounds on each call. Touches change
 * the offset through moveCrop, and both draw and cropped read the result, so what is cut matches
 * the outline.
 */
#include "platform/media/ImageCropView.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>

namespace kit {

ImageCropView::ImageCropView(const Rect& frame, ImagePtr picture) : View(frame), picture_(std::move(picture)) {
    setBackgroundColor(Color::black());
}

// The smaller of the two ratios makes the whole picture fit. A 4000 by 3000 picture in a 320 by
// 416 view gets a fit of 0.08 and shows as 320 by 240, starting at y 88.
Rect ImageCropView::pictureRect() const {
    const Size area = bounds().size;
    if (!picture_) return {};
    const Size size = picture_->size();
    if (size.width <= 0 || size.height <= 0) return {};
    const double fit = std::min(area.width / size.width, area.height / size.height);
    const double width = size.width * fit;
    const double height = size.height * fit;
    return {(area.width - width) / 2, (area.height - height) / 2, width, height};
}

Rect ImageCropView::cropRect() const {
    const Rect shown = pictureRect();
    const double side = std::min(shown.size.width, shown.size.height);
    const double x = shown.origin.x + (shown.size.width - side) / 2 + offset_.x;
    const double y = shown.origin.y + (shown.size.height - side) / 2 + offset_.y;
    return {x, y, side, side};
}

void ImageCropView::moveCrop(Point delta) {
    const Rect shown = pictureRect();
    const double side = std::min(shown.size.width, shown.size.height);
    const double reachX = (shown.size.width - side) / 2;
    const double reachY = (shown.size.height - side) / 2;
    // The square can move only by half the difference of the sides: with 320 by 240 shown, 40
    // points left or right and none up or down.
    offset_.x = std::clamp(offset_.x + delta.x, -reachX, reachX);
    offset_.y = std::clamp(offset_.y + delta.y, -reachY, reachY);
    setNeedsDisplay();
}

ImagePtr ImageCropView::cropped() const {
    const Rect shown = pictureRect();
    if (!picture_ || shown.size.width <= 0) return nullptr;
    const Rect square = cropRect();
    // Back to the picture's own pixels.
    const double pixelsPerPoint = picture_->pixelWidth() / shown.size.width;
    // At least one pixel, so that a very thin picture still gives a bitmap.
    const double side = std::max(1.0, std::round(square.size.width * pixelsPerPoint));
    BitmapContext bitmap({side, side}, 1);
    if (!bitmap.isValid()) return nullptr;
    const double left = (square.origin.x - shown.origin.x) * pixelsPerPoint;
    const double top = (square.origin.y - shown.origin.y) * pixelsPerPoint;
    // The picture is drawn at full pixel size, shifted so the square's corner lands on the
    // bitmap's origin; the bitmap's edges do the cutting.
    bitmap.context().drawImage(*picture_, {-left, -top, static_cast<double>(picture_->pixelWidth()),
                                           static_cast<double>(picture_->pixelHeight())});
    return bitmap.makeImage();
}

void ImageCropView::touchesBegan(const TouchSet& touches, const Event&) {
    if (!touches.empty()) lastTouch_ = touches.front()->locationInView(this);
}

void ImageCropView::touchesMoved(const TouchSet& touches, const Event&) {
    if (touches.empty()) return;
    const Point now = touches.front()->locationInView(this);
    moveCrop({now.x - lastTouch_.x, now.y - lastTouch_.y});
    // Updated even when the move was clamped, so the square follows at once when the finger turns
    // back.
    lastTouch_ = now;
}

void ImageCropView::draw(GraphicsContext& context, const Rect& rect) {
    View::draw(context, rect);
    if (!picture_) return;
    context.drawImage(*picture_, pictureRect());
    const Rect square = cropRect();
    // Dim everything but the square, then outline it.
    Path outside = Path::rect(bounds());
    outside.addRect(square);
    context.setFillColor(Color::black(0.55));
    // Points in the square lie in both rectangles, so the even-odd rule leaves them unfilled.
    context.fillPath(outside, FillRule::EvenOdd);
    context.setStrokeColor(Color::white());
    context.setLineWidth(1);
    context.strokeRect(square);
}

}  // namespace kit
