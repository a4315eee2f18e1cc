/*
 * Draws one image, placed by the content mode: the current one of a running sequence, else the
 * highlighted one if set and asked for, else the plain one. setImageWithURL shows a cached image
 * or the placeholder and starts a load, whose result is used only while imageURL_ still holds its
 * address. Showing a new plain image, or a layout, may also have a large bitmap prepared on the
 * global queue for the size it is drawn at. A repeating timer on the main loop steps the sequence.
 */
#include "platform/ui/ImageView.h"

#include "platform/core/Runtime.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace kit {

ImageView::ImageView() : ImageView(Rect{}) {}

ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

// The frame takes the image's size, or is empty for null, before the body moves the pointer away.
ImageView::ImageView(ImagePtr image) : ImageView(Rect{{}, image ? image->size() : Size{}}) {
    image_ = std::move(image);
}

ImageView::~ImageView() {
    cancelImageLoad();
}

void ImageView::showImage(ImagePtr image) {
    if (image == image_) {
        return;
    }
    image_ = std::move(image);
    prepareImage();
    setNeedsDisplay();
}

void ImageView::prepareImage() const {
    if (!image_ || !Runtime::exists() ||
        static_cast<long>(image_->pixelWidth()) * image_->pixelHeight() < kPreparedPixels) {
        return;
    }
    const Rect rect = imageRect();
    if (rect.isEmpty()) {
        return;
    }
    // Screen pixels per bitmap pixel. A 4000 x 3000 bitmap in a 200 x 150 rectangle on a screen of
    // scale 2 gives 2 * 0.05 = 0.1 and is prepared; in 1000 x 750 it gives 0.5 and is not.
    const double scale = Screen::mainScreen().scale() *
                         std::min(rect.size.width / image_->pixelWidth(), rect.size.height / image_->pixelHeight());
    if (!(scale < 0.5)) {
        return;  // drawn from the bitmap itself
    }
    // The job holds the image and not the view, so the view may go before it runs.
    Runtime::current().globalQueue().async([image = image_, scale] { image->prepareForDrawing(scale); });
}

void ImageView::layoutSubviews() {
    View::layoutSubviews();
    // New bounds can change the drawn scale, so the bitmap may need preparing again.
    prepareImage();
}

void ImageView::setImage(ImagePtr image) {
    // The load is cancelled and the address cleared first, so a result on its way cannot replace
    // this image.
    cancelImageLoad();
    imageURL_.clear();
    showImage(std::move(image));
}

void ImageView::setHighlightedImage(ImagePtr image) {
    if (image == highlightedImage_) {
        return;
    }
    highlightedImage_ = std::move(image);
    if (highlighted_) {
        setNeedsDisplay();
    }
}

void ImageView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) {
        return;
    }
    highlighted_ = highlighted;
    if (highlightedImage_) {
        setNeedsDisplay();
    }
}

void ImageView::setContentMode(ViewContentMode mode) {
    if (mode == contentMode_) {
        return;
    }
    contentMode_ = mode;
    setNeedsDisplay();
}

// Remote images.

void ImageView::setImageWithURL(const std::string& url, ImagePtr placeholder) {
    cancelImageLoad();
    // Set before the loader is asked, because the callback compares its own address with this one.
    imageURL_ = url;
    RemoteImageLoader* const loader = RemoteImageLoader::shared();
    if (!loader || !RemoteImageLoader::isLoadableURL(url)) {
        showImage(std::move(placeholder));
        return;
    }
    if (ImagePtr cached = loader->cachedImage(url)) {
        showImage(std::move(cached));
        return;
    }
    // Put up before the load starts, so the result replaces it and not the reverse. A null
    // placeholder takes the former image down.
    showImage(std::move(placeholder));
    const std::weak_ptr<Responder> weak = weak_from_this();
    loadTicket_ = loader->loadImage(url, [weak, url](ImagePtr image) {
        const auto self = std::static_pointer_cast<ImageView>(weak.lock());
        if (!self || self->imageURL_ != url) {
            return;  // gone, or it moved on to another address
        }
        // Ticket 0 means no load is under way. A null result leaves the placeholder in place.
        self->loadTicket_ = 0;
        if (image) {
            self->showImage(std::move(image));
        }
    });
}

void ImageView::cancelImageLoad() {
    if (loadTicket_ == 0) {
        return;
    }
    if (RemoteImageLoader* const loader = RemoteImageLoader::shared()) {
        loader->cancel(loadTicket_);
    }
    loadTicket_ = 0;
}

// Image sequences.

void ImageView::setAnimationImages(std::vector<ImagePtr> images) {
    // Nulls are dropped so that each step has an image. A running sequence is stopped before the
    // list changes, as frame_ indexes the old one, and restarts at the first image with a new
    // interval; an empty list leaves it stopped.
    std::erase(images, nullptr);
    const bool wasAnimating = isAnimating();
    stopAnimating();
    animationImages_ = std::move(images);
    if (wasAnimating) {
        startAnimating();
    }
}

void ImageView::setAnimationDuration(double seconds) {
    // NaN, infinite, zero and negative values become 0, which startAnimating takes as 30 images a
    // second. A running sequence keeps its interval until it is started again.
    animationDuration_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

void ImageView::startAnimating() {
    if (animationImages_.empty() || isAnimating() || !Runtime::exists()) {
        return;
    }
    // Fifteen images without a duration take 15 / 30 = 0.5 seconds a round; with a duration of 3,
    // each stays for 0.2 seconds.
    const double total = animationDuration_ > 0 ? animationDuration_
                                                : static_cast<double>(animationImages_.size()) / 30.0;
    const double perImage = total / static_cast<double>(animationImages_.size());
    frame_ = 0;
    // The first image counts as shown from the start, before any tick.
    framesShown_ = 1;
    const std::weak_ptr<Responder> weak = weak_from_this();
    frameTimer_ = ScopedTimer(Runtime::current().mainLoop().scheduleRepeating(seconds(perImage), [weak] {
        if (const auto self = std::static_pointer_cast<ImageView>(weak.lock())) {
            self->advanceFrame();
        }
    }));
    setNeedsDisplay();
}

void ImageView::stopAnimating() {
    if (!isAnimating()) {
        return;
    }
    frameTimer_.cancel();
    setNeedsDisplay();
}

void ImageView::advanceFrame() {
    const long count = static_cast<long>(animationImages_.size());
    // Three images repeated twice stop at 6 shown: five ticks bring the count from 1 to 6 and the
    // sixth stops, so the last image gets its full time. A repeat count of 0 goes on until
    // stopped.
    if (animationRepeatCount_ > 0 && framesShown_ >= count * animationRepeatCount_) {
        stopAnimating();
        return;
    }
    frame_ = (frame_ + 1) % animationImages_.size();
    ++framesShown_;
    setNeedsDisplay();
}

// Drawing.

ImagePtr ImageView::displayedImage() const {
    if (isAnimating()) {
        return animationImages_[frame_];
    }
    if (highlighted_ && highlightedImage_) {
        return highlightedImage_;
    }
    return image_;
}

Rect ImageView::imageRect() const {
    const ImagePtr image = displayedImage();
    const Rect b = bounds();
    if (!image) {
        return Rect::null();
    }
    const Size s = image->size();
    // Also keeps the divisions below from dividing by zero.
    if (s.width <= 0 || s.height <= 0) {
        return Rect::null();
    }
    const double w = b.size.width;
    const double h = b.size.height;
    switch (contentMode_) {
        case ViewContentMode::ScaleToFill: return b;
        case ViewContentMode::ScaleAspectFit:
        case ViewContentMode::ScaleAspectFill: {
            // A 100 x 50 image in 200 x 200 bounds has factors 2 and 4. Fit takes 2, giving 200 x
            // 100 placed 50 down; fill takes 4, giving 400 x 200 that starts 100 left of the
            // bounds.
            const double sx = w / s.width;
            const double sy = h / s.height;
            const double k = contentMode_ == ViewContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            const Size fitted{s.width * k, s.height * k};
            return {b.origin.x + (w - fitted.width) / 2, b.origin.y + (h - fitted.height) / 2, fitted.width, fitted.height};
        }
        default: break;
    }
    // The other modes keep the image's own size. It starts centred, and each case below moves just
    // the axes it names: 100 x 50 in 200 x 200 starts at (50, 75), and Right changes only x, to
    // 100.
    double x = b.origin.x + (w - s.width) / 2;
    double y = b.origin.y + (h - s.height) / 2;
    switch (contentMode_) {
        case ViewContentMode::Top: y = b.origin.y; break;
        case ViewContentMode::Bottom: y = b.origin.y + h - s.height; break;
        case ViewContentMode::Left: x = b.origin.x; break;
        case ViewContentMode::Right: x = b.origin.x + w - s.width; break;
        case ViewContentMode::TopLeft: x = b.origin.x; y = b.origin.y; break;
        case ViewContentMode::TopRight: x = b.origin.x + w - s.width; y = b.origin.y; break;
        case ViewContentMode::BottomLeft: x = b.origin.x; y = b.origin.y + h - s.height; break;
        case ViewContentMode::BottomRight: x = b.origin.x + w - s.width; y = b.origin.y + h - s.height; break;
        default: break;
    }
    return {x, y, s.width, s.height};
}

Size ImageView::sizeThatFits(Size) const {
    const ImagePtr image = displayedImage();
    return image ? image->size() : Size{};
}

int ImageView::drawingPaints(const Layer& layer) const {
    // Answers 1 for this exact class alone, since a subclass may override draw and paint something
    // else; those get View's answer.
    return typeid(*this) == typeid(ImageView) ? 1 : View::drawingPaints(layer);
}

void ImageView::draw(GraphicsContext& context, const Rect&) {
    const ImagePtr image = displayedImage();
    const Rect rect = imageRect();
    // With aspect fill, or an image larger than the view at its own size, the rectangle reaches
    // past the bounds and is passed on uncut.
    if (image && !rect.isEmpty()) {
        context.drawImage(*image, rect);
    }
}

}  // namespace kit
