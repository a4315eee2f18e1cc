/*
 * Declares a reusable grid cell that pairs one tile model with one tap handler.
 */
#pragma once

#include "crm/ZVCRMItem.h"
#include "foundation/ui/ZVBaseCollectionViewCell.h"

#include <functional>
#include <memory>

class ZVCRMItemViewCellItemBtn;

// A tile of the CRM home: one button filling the cell with the tile's image and caption.
class ZVCRMItemViewCell : public ZVBaseCollectionViewCell {
public:
    static constexpr const char* kClassName = "ZVCRMItemViewCell";
    static constexpr double kTitleFontSize = 13;

    using ItemClickHandle = std::function<void(ZVCRMItemViewCell& cell)>;

    using ZVBaseCollectionViewCell::ZVBaseCollectionViewCell;

    // Replaces the former handler, so a reused cell can be set up again without the old one firing
    // too.
    void setupItemClickHandle(ItemClickHandle handle) { itemClickHandle_ = std::move(handle); }
    void setItem(std::shared_ptr<ZVCRMItem> item);
    const std::shared_ptr<ZVCRMItem>& item() const { return item_; }
    // Creates the button on the first call; later calls return the same one.
    ZVCRMItemViewCellItemBtn& itemBtn();
    // Runs on a tap and does nothing while no handler is set.
    void itemBtnClick();

    void layoutSubviews() override;

private:
    std::shared_ptr<ZVCRMItem> item_;
    std::shared_ptr<ZVCRMItemViewCellItemBtn> itemBtn_;
    ItemClickHandle itemClickHandle_;
};
