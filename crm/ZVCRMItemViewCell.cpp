/*
 * Presents one tile model as a button and forwards its taps. setItem puts the model's caption and
 * two images on the button, which is created on first use, and a tap calls the stored handler with
 * the cell, from which the handler can read the current item.
 */
#include "crm/ZVCRMItemViewCell.h"

#include "crm/ZVCRMItemViewCellItemBtn.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Label.h"

ZVCRMItemViewCellItemBtn& ZVCRMItemViewCell::itemBtn() {
    if (!itemBtn_) {
        itemBtn_ = std::make_shared<ZVCRMItemViewCellItemBtn>();
        contentView().addSubview(itemBtn_);
        itemBtn_->titleLabel().setFont(kit::Font::systemFont(kTitleFontSize));
        // The button lives in this cell's content view, so it never outlives the cell.
        itemBtn_->addTarget([this](kit::Control&) { itemBtnClick(); }, kit::ControlEvents::TouchUpInside);
        // Hues are written in degrees and divided by 360 to give a fraction, here 0.58.
        itemBtn_->setTitleColor(kit::Color::fromHSB(208.8 / 360, 0.31, 0.73), kit::ControlState::Normal);
        itemBtn_->setTitleColor(kit::Color::fromHSB(201.6 / 360, 0.70, 0.98), kit::ControlState::Highlighted);
        // A new button has no frame until layoutSubviews gives it the content view's bounds.
        setNeedsLayout();
    }
    return *itemBtn_;
}

void ZVCRMItemViewCell::setItem(std::shared_ptr<ZVCRMItem> item) {
    item_ = std::move(item);
    // A null item is stored, but the button is neither created nor changed.
    if (!item_) return;
    auto& button = itemBtn();
    button.setTitle(item_->itemTitle, kit::ControlState::Normal);
    button.setImage(kit::Image::named(item_->itemImgName), kit::ControlState::Normal);
    // The pressed image is found by name: "zv_crm_sea" needs a companion "zv_crm_sea_selected".
    button.setImage(kit::Image::named(item_->itemImgName + "_selected"), kit::ControlState::Highlighted);
}

void ZVCRMItemViewCell::itemBtnClick() {
    if (itemClickHandle_) {
        // Called through a copy, so a handler may replace itself while it runs.
        const auto handle = itemClickHandle_;
        handle(*this);
    }
}

void ZVCRMItemViewCell::layoutSubviews() {
    ZVBaseCollectionViewCell::layoutSubviews();
    itemBtn().setFrame(contentView().bounds());
}
