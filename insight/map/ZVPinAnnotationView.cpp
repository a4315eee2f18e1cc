/*
 * Chooses a pin's image from the shop's member type, the cluster size and the located mark, and
 * lays the count over it. Call setSize before setModel: the image is chosen when the model is set,
 * from the size stored by then, and setSize alone changes just the label.
 */
#include "insight/map/ZVPinAnnotationView.h"

#include "platform/core/Text.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Label.h"

ZVPinAnnotationView::ZVPinAnnotationView(std::shared_ptr<kit::MapAnnotation> annotation, std::string reuseIdentifier)
    : kit::PinAnnotationView(std::move(annotation), std::move(reuseIdentifier)) {}

std::optional<std::string> ZVPinAnnotationView::pinImageName(std::int32_t userType, std::size_t size, bool selected) {
    // The unsigned cast lets one comparison reject negative types too: -1 becomes 4294967295,
    // which is above 2.
    const auto type = static_cast<std::uint32_t>(userType);
    if (type > 2) return std::nullopt;
    // Type 1 with 3 shops, selected, gives "pin_vip_select_multi". A size of 0 also counts as
    // "_multi".
    return std::string(type == 2 ? "pin_nvip" : "pin_vip") + (selected ? "_select" : "_nor") +
           (size == 1 ? "_one" : "_multi");
}

kit::Label& ZVPinAnnotationView::title() {
    if (!title_) {
        title_ = std::make_shared<kit::Label>();
        title_->setTextAlignment(kit::TextAlignment::Center);
        title_->setTextColor(kit::Color::black());
        title_->setFont(kit::Font::boldSystemFont(10));
        addSubview(title_);
    }
    return *title_;
}

void ZVPinAnnotationView::setSize(std::size_t size) {
    size_ = size;
    title().setFont(kit::Font::systemFont(size > 99 ? 9 : 10));
    title().setText(size > 1 ? kit::format("%zu", size) : std::string());
}

void ZVPinAnnotationView::setModel(std::shared_ptr<ZVShopModel> model) {
    model_ = std::move(model);
    setImage();
}

void ZVPinAnnotationView::setImage() {
    if (model_) {
        // A type without an image leaves the earlier name in place.
        if (const auto name = pinImageName(model_->userType, size_, model_->isLocated)) imageName_ = *name;
    }
    setImage(imageName_.empty() ? nullptr : kit::Image::named(imageName_));
}

void ZVPinAnnotationView::setImage(kit::ImagePtr image) {
    // The height is read before the move below empties the pointer. With a view 40 wide and an
    // image 50 high, the label lands at x 5, y 8.
    const double imageHeight = image ? image->size().height : 0;
    kit::PinAnnotationView::setImage(std::move(image));
    const double width = bounds().size.width;
    title().setFrame({(width - 30) / 2, imageHeight * 0.16, 30, 15});
}
