/*
 * Holds what a tab shows and tells the bar when that changes: the setters here compare first, so
 * setting the same value again calls nobody. The shared title colours stand apart from this and
 * change without a call.
 */
#include "platform/ui/TabBarItem.h"

namespace kit {

// States other than Selected read the normal colour, while setTitleColor ignores states other than
// the two.
std::optional<Color> TabBarItemAppearance::titleColor(ControlState state) const {
    return state == ControlState::Selected ? selected_ : normal_;
}

void TabBarItemAppearance::setTitleColor(std::optional<Color> color, ControlState state) {
    if (state == ControlState::Selected) {
        selected_ = color;
    } else if (state == ControlState::Normal) {
        normal_ = color;
    }
}

TabBarItem::TabBarItem(std::string title, ImagePtr image, ImagePtr selectedImage)
    : title_(std::move(title)), image_(std::move(image)), selectedImage_(std::move(selectedImage)) {}

TabBarItemAppearance& TabBarItem::appearance() {
    static TabBarItemAppearance shared;
    return shared;
}

void TabBarItem::setTitle(std::string title) {
    if (title == title_) {
        return;
    }
    title_ = std::move(title);
    changed();
}

void TabBarItem::setImage(ImagePtr image) {
    if (image == image_) {
        return;
    }
    image_ = std::move(image);
    changed();
}

void TabBarItem::setSelectedImage(ImagePtr image) {
    if (image == selectedImage_) {
        return;
    }
    selectedImage_ = std::move(image);
    changed();
}

void TabBarItem::setImageRenderingMode(ImageRenderingMode mode) {
    if (mode == renderingMode_) {
        return;
    }
    renderingMode_ = mode;
    changed();
}

void TabBarItem::changed() {
    if (changed_) {
        // Calls a copy, because the handler may replace changed_ while it runs, which would
        // destroy the function being executed.
        const std::function<void()> handler = changed_;
        handler();
    }
}

}  // namespace kit
