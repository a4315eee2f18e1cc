#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace kit {

// The square crop step of the image picker: the picture fitted into the view on black, a square
// frame as large as the picture's shorter side over it, dimming what lies outside; a finger moves
// the square over the picture. cropped() cuts the square out of the picture at its own pixels.
class ImageCropView : public View {
public:
    explicit ImageCropView(const Rect& frame, ImagePtr picture);

    const ImagePtr& picture() const { return picture_; }
    // Where the picture shows and where the square lies, in the view's coordinates.
    Rect pictureRect() const;
    Rect cropRect() const;
    // Moves the square by a distance, kept on the picture.
    void moveCrop(Point delta);
    // The square cut from the picture.
    ImagePtr cropped() const;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    ImagePtr picture_;
    Point offset_{};  // of the square from the middle of the picture
    Point lastTouch_{};
};

}  // namespace kit
