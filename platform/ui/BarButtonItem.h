#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {

class View;

// A button of a navigation bar: a title or an image (drawn in the bar's tint colour, or the item's
// own), or a custom view that the bar places as it is. Tapping a title or image item runs its
// action; a custom view handles its own touches. Main thread only.
class BarButtonItem {
public:
    using Action = std::function<void(BarButtonItem& item)>;

    BarButtonItem(std::string title, Action action);
    BarButtonItem(ImagePtr image, Action action);
    explicit BarButtonItem(std::shared_ptr<View> customView);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image);
    const std::shared_ptr<View>& customView() const { return customView_; }

    // The colour of the title or image; the bar's tint colour when unset.
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }

    // Runs the action, when the item is enabled and has one.
    void perform();

    // For the bar that shows the item: called after every change of what it shows.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void changed();

    std::string title_;
    ImagePtr image_;
    std::shared_ptr<View> customView_;
    Action action_;
    std::optional<Color> tintColor_;
    bool enabled_ = true;
    long tag_ = 0;
    std::function<void()> changed_;
};

}  // namespace kit
