#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"

#include <memory>

namespace kit {

class ImageView;
class Label;
class TabBarItem;

// One tab of a tab bar: the item's image above its title, in the colours the bar gives for the
// tab's state. It sends TouchUpInside like any control. Main thread only.
class TabBarButton : public Control {
public:
    static constexpr double kTitleFontSize = 10;

    explicit TabBarButton(std::shared_ptr<TabBarItem> item);

    const std::shared_ptr<TabBarItem>& item() const { return item_; }
    // Shows the item in its state: `color` fills a template image and colours the title, which
    // takes `titleColor` instead when given (the shared appearance).
    void showItem(bool selected, const Color& color, const Color& titleColor);

    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<TabBarItem> item_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
    ImagePtr shownSource_;
    Color shownColor_;
    bool shownOriginal_ = false;
};

}  // namespace kit
