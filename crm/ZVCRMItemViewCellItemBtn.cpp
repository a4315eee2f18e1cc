/*
 * Stacks the button's image above its caption by replacing the frames the base layout gives them.
 */
#include "crm/ZVCRMItemViewCellItemBtn.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

ZVCRMItemViewCellItemBtn::ZVCRMItemViewCellItemBtn() : kit::Button(kit::ButtonType::Custom) {
    titleLabel().setTextAlignment(kit::TextAlignment::Center);
    imageView().setContentMode(kit::ViewContentMode::Center);
    setContentHorizontalAlignment(kit::ControlContentHorizontalAlignment::Center);
    setContentVerticalAlignment(kit::ControlContentVerticalAlignment::Center);
}

void ZVCRMItemViewCellItemBtn::layoutSubviews() {
    // Runs first, because the frames set below must have the last word.
    kit::Button::layoutSubviews();
    const double width = bounds().width();
    const double height = bounds().height();
    imageView().setFrame({0, 0, width, kImageShare * height});
    // At height 100 the image ends at 60, so the caption runs from 67 to 82.
    titleLabel().setFrame({0, imageView().frame().maxY() + kTitleGap, width, kTitleHeight});
}
