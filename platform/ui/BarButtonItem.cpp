/*
 * Holds what one bar button shows and what a tap on it runs. The title, image, tint and enabled
 * setters store the new value first and then call the handler that the bar installed, so the
 * handler reads the new state. An equal value returns early and calls nothing.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/View.h"

namespace kit {

BarButtonItem::BarButtonItem(std::string title, Action action)
    : title_(std::move(title)), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(ImagePtr image, Action action) : image_(std::move(image)), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : customView_(std::move(customView)) {}

void BarButtonItem::setTitle(std::string title) {
    if (title == title_) {
        return;
    }
    title_ = std::move(title);
    changed();
}

void BarButtonItem::setImage(ImagePtr image) {
    if (image == image_) {
        return;
    }
    image_ = std::move(image);
    changed();
}

void BarButtonItem::setTintColor(std::optional<Color> color) {
    if (color == tintColor_) {
        return;
    }
    tintColor_ = color;
    changed();
}

void BarButtonItem::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    changed();
}

void BarButtonItem::perform() {
    if (enabled_ && action_) {
        // The action may drop the last other reference to the item.
        const Action action = action_;
        action(*this);
    }
}

void BarButtonItem::changed() {
    // With no handler installed the new value is just stored, and a bar reads it when it takes the
    // item.
    if (changed_) {
        // The handler may replace itself.
        const std::function<void()> handler = changed_;
        handler();
    }
}

}  // namespace kit
