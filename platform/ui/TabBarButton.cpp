/*
 * Shows one tab item as an image above a title. showItem copies the item's state into the two
 * subviews and asks for layout; layoutSubviews then places them from the image's size and the
 * title, so showItem has to run again when the item or the colours change.
 */
#include "platform/ui/TabBarButton.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TemplateImage.h"

namespace kit {

namespace {

// Where the image's centre and the title stand in a bar 49 points high.
constexpr double kImageCenterY = 19;
constexpr double kTitleTop = 34;
constexpr double kButtonTitleHeight = 12;

}  // namespace

TabBarButton::TabBarButton(std::shared_ptr<TabBarItem> item)
    : item_(std::move(item)), imageView_(std::make_shared<ImageView>()), titleLabel_(std::make_shared<Label>()) {
    titleLabel_->setFont(Font::systemFont(kTitleFontSize));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(1);
    addSubview(imageView_);
    addSubview(titleLabel_);
}

void TabBarButton::showItem(bool selected, const Color& color, const Color& titleColor) {
    setSelected(selected);
    // A selected tab without an image for that state keeps the normal one.
    const ImagePtr& source = selected && item_->selectedImage() ? item_->selectedImage() : item_->image();
    // Automatic counts as a template here, so just AlwaysOriginal keeps the image's own colours.
    const bool original = item_->imageRenderingMode() == ImageRenderingMode::AlwaysOriginal;
    // Filling a template draws a new image: only when something changed.
    if (source != shownSource_ || original != shownOriginal_ || (!original && color != shownColor_)) {
        shownSource_ = source;
        shownOriginal_ = original;
        shownColor_ = color;
        imageView_->setImage(original ? source : TemplateImage::filled(source, color));
    }
    titleLabel_->setText(item_->title());
    titleLabel_->setTextColor(titleColor);
    setNeedsLayout();
}

void TabBarButton::layoutSubviews() {
    const Rect area = bounds();
    const Size imageSize = imageView_->image() ? imageView_->image()->size() : Size{};
    const bool titled = !item_->title().empty();
    // With a title the image is centred at 19: one 30 points high spans 4 to 34, right down to
    // where the title starts. Without one it is centred in the whole height.
    const double centerY = titled ? kImageCenterY : area.size.height / 2;
    imageView_->setFrame({(area.size.width - imageSize.width) / 2, centerY - imageSize.height / 2, imageSize.width,
                          imageSize.height});
    titleLabel_->setHidden(!titled);
    titleLabel_->setFrame({0, kTitleTop, area.size.width, kButtonTitleHeight});
}

}  // namespace kit
