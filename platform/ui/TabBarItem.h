#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"

#include <functional>
#include <optional>
#include <string>

namespace kit {

// How a bar draws an item's images: as a template filled with the bar's colour for the item's
// state (what tab bars do by default), or in the images' own colours.
enum class ImageRenderingMode { Automatic = 0, AlwaysOriginal = 1, AlwaysTemplate = 2 };

// The title colours that every tab item shows, per state (Normal and Selected), unless unset: the
// platform's shared appearance of tab items. Tab bars read it when they draw.
class TabBarItemAppearance {
public:
    std::optional<Color> titleColor(ControlState state) const;
    void setTitleColor(std::optional<Color> color, ControlState state);

private:
    std::optional<Color> normal_;
    std::optional<Color> selected_;
};

// What a tab bar shows for one tab: a title, an image and the image of the selected tab (the image
// when unset). Main thread only.
class TabBarItem {
public:
    TabBarItem() = default;
    TabBarItem(std::string title, ImagePtr image, ImagePtr selectedImage);

    // The shared appearance of all tab items (tests reset it by assigning {}).
    static TabBarItemAppearance& appearance();

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image);
    const ImagePtr& selectedImage() const { return selectedImage_; }
    void setSelectedImage(ImagePtr image);
    // Applies to both images.
    ImageRenderingMode imageRenderingMode() const { return renderingMode_; }
    void setImageRenderingMode(ImageRenderingMode mode);
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }

    // For the bar that shows the item: called after every change of what it shows.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void changed();

    std::string title_;
    ImagePtr image_;
    ImagePtr selectedImage_;
    ImageRenderingMode renderingMode_ = ImageRenderingMode::Automatic;
    long tag_ = 0;
    std::function<void()> changed_;
};

}  // namespace kit
