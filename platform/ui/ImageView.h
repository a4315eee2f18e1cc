#pragma once

#include "platform/core/TimerHandle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// How a view fits its content into its bounds, with the platform's values.
enum class ViewContentMode {
    ScaleToFill = 0,
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
    Center = 4,
    Top = 5,
    Bottom = 6,
    Left = 7,
    Right = 8,
    TopLeft = 9,
    TopRight = 10,
    BottomLeft = 11,
    BottomRight = 12,
};

// Shows an image fitted by the content mode (stretched by default), or the highlighted image
// while highlighted. It can play a sequence of images (animationImages) in a loop, and show an
// image from an http(s) address through the shared RemoteImageLoader. Like the platform's image
// views it takes no touches unless user interaction is turned on (for a tap recognizer).
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const Rect& frame);
    // A view the size of the image, at the origin.
    explicit ImageView(ImagePtr image);
    ~ImageView() override;

    const ImagePtr& image() const { return image_; }
    // Also cancels a pending setImageWithURL: the view no longer wants that address.
    void setImage(ImagePtr image);
    const ImagePtr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(ImagePtr image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    ViewContentMode contentMode() const { return contentMode_; }
    void setContentMode(ViewContentMode mode);

    // Shows the image at the address once loaded, and the placeholder meanwhile (an image the
    // loader holds in memory shows at once). Addresses other than http and https, and images
    // that cannot be had, leave the placeholder. The loaded image is set on the main thread,
    // and only while the view still wants that address: a later call or setImage wins.
    // Without a shared loader only the placeholder shows.
    void setImageWithURL(const std::string& url, ImagePtr placeholder = nullptr);
    // The address the view waits for or shows; empty when none.
    const std::string& imageURL() const { return imageURL_; }
    void cancelImageLoad();

    // A sequence of images played in a loop over `animationDuration` seconds (0: 1/30 s per
    // image), `animationRepeatCount` times (0: for ever), shown instead of the image while it
    // plays.
    const std::vector<ImagePtr>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<ImagePtr> images);
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds);
    int animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(int count) { animationRepeatCount_ = count < 0 ? 0 : count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return frameTimer_.isActive(); }

    // The image that shows now.
    ImagePtr displayedImage() const;
    // Where the displayed image is drawn within the bounds.
    Rect imageRect() const;

    // The image's size in points.
    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    // Prepares the picture for the view's size when that is new (a view made at the picture's
    // size, then framed small) or the view joined a tree, ahead of the frame that first shows it.
    void layoutSubviews() override;
    // The image, drawn once (subclasses that draw more say otherwise).
    int drawingPaints(const Layer& layer) const override;

private:
    // From this many pixels on (a quarter of a phone's screenful), a picture drawn reduced is
    // reduced on a worker thread when set or laid out: reducing a screenful costs some 5 ms.
    static constexpr long kPreparedPixels = 256 * 1024;

    void showImage(ImagePtr image);
    // Starts reducing a big picture for drawing at the view's size (as the first frame with it
    // would, on the main thread), so that it is ready, or under way, when that frame comes.
    void prepareImage() const;
    void advanceFrame();

    ImagePtr image_;
    ImagePtr highlightedImage_;
    bool highlighted_ = false;
    ViewContentMode contentMode_ = ViewContentMode::ScaleToFill;

    std::string imageURL_;
    std::uint64_t loadTicket_ = 0;

    std::vector<ImagePtr> animationImages_;
    double animationDuration_ = 0;
    int animationRepeatCount_ = 0;
    std::size_t frame_ = 0;
    long framesShown_ = 0;
    ScopedTimer frameTimer_;
};

}  // namespace kit
