/*
 * Shows a variable number of captioned rows in one reusable table cell. setItemMs creates or
 * reuses one tagged item view per model, hides the surplus ones and asks for layout;
 * layoutSubviews then finds the same views by tag and shares the height among them. The contract
 * button and the bottom line are built on first use, whether a setter or the layout asks first.
 */
#include "crm/ZVCRMDetailViewCell.h"

#include "crm/ZVCRMDetailViewCellItemV.h"
#include "foundation/ui/UIColor+ZV.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

ZVCRMDetailViewCell::ZVCRMDetailViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : ZVBaseTableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
}

kit::Button& ZVCRMDetailViewCell::drawupBtn() {
    if (!drawupBtn_) {
        drawupBtn_ = std::make_shared<kit::Button>(kit::ButtonType::Custom);
        drawupBtn_->titleLabel().setFont(kit::Font::systemFont(13));
        drawupBtn_->setTitle(std::string(kDrawupTitle), kit::ControlState::Normal);
        drawupBtn_->setTitleColor(ZV::colorWithHexString(kDrawupColor), kit::ControlState::Normal);
        // The button is kept by the cell, so a strong capture here would form a cycle.
        // shared_from_this also means the cell must already be owned by a shared_ptr, so this
        // accessor cannot be used in the constructor.
        const std::weak_ptr<ZVCRMDetailViewCell> weakSelf =
            std::static_pointer_cast<ZVCRMDetailViewCell>(shared_from_this());
        drawupBtn_->addTarget(
            [weakSelf](kit::Control&) {
                if (const auto self = weakSelf.lock()) self->drawupBtnClick();
            },
            kit::ControlEvents::TouchUpInside);
        contentView().addSubview(drawupBtn_);
    }
    return *drawupBtn_;
}

kit::View& ZVCRMDetailViewCell::lineV() {
    if (!lineV_) {
        lineV_ = std::make_shared<kit::View>();
        lineV_->setBackgroundColor(ZV::colorWithHexString(kLineColor));
        contentView().addSubview(lineV_);
    }
    return *lineV_;
}

ZVCRMDetailViewCellItemV* ZVCRMDetailViewCell::itemViewAt(std::size_t index) {
    // Null when no view has the tag and also when the tagged view is of another type; setItemMs
    // then creates one.
    return dynamic_cast<ZVCRMDetailViewCellItemV*>(contentView().viewWithTag(static_cast<long>(index) + 1));
}

void ZVCRMDetailViewCell::setItemMs(Items itemMs) {
    for (std::size_t index = 0; index < itemMs.size(); ++index) {
        auto* itemView = itemViewAt(index);
        if (!itemView) {
            auto created = std::make_shared<ZVCRMDetailViewCellItemV>();
            created->setTag(static_cast<long>(index) + 1);
            contentView().addSubview(created);
            itemView = created.get();
        }
        itemView->setHidden(false);
        itemView->setItemM(itemMs[index]);
    }
    // After a reuse with 3 items this visits tags 4 to 20, so rows 4 and 5 of an earlier five-item
    // block disappear but stay available.
    for (long tag = static_cast<long>(itemMs.size()) + 1; tag <= kMaxItems; ++tag) {
        if (auto* unused = contentView().viewWithTag(tag)) unused->setHidden(true);
    }
    itemMs_ = std::move(itemMs);
    setNeedsLayout();
}

void ZVCRMDetailViewCell::setShowDrawupContract(bool show) {
    showDrawupContract_ = show;
    drawupBtn().setHidden(!show);
}

void ZVCRMDetailViewCell::setShowLine(bool show) {
    showLine_ = show;
    lineV().setHidden(!show);
}

void ZVCRMDetailViewCell::drawupBtnClick() {
    if (drawupItemClickHandle_) {
        // The copy keeps the running function alive if the handler installs another one on this
        // cell.
        const auto handle = drawupItemClickHandle_;
        handle(*this);
    }
}

void ZVCRMDetailViewCell::layoutSubviews() {
    ZVBaseTableViewCell::layoutSubviews();
    contentView().bringSubviewToFront(&drawupBtn());
    if (itemMs_.empty()) return;
    const auto size = contentView().bounds().size;
    // With a height of 136 and 4 items each row gets (136 - 16) / 4 = 30 points, and item 2 starts
    // at 8 + 2 * 30 = 68.
    const double itemHeight = (size.height - 2 * kInset) / static_cast<double>(itemMs_.size());
    for (std::size_t index = 0; index < itemMs_.size(); ++index) {
        if (auto* itemView = itemViewAt(index)) {
            itemView->setFrame({0, kInset + static_cast<double>(index) * itemHeight, size.width, itemHeight});
        }
    }
    // At width 320 the button spans x 242 to 312, which leaves 8 points on the right.
    drawupBtn().setFrame({size.width - 78, 10, 70, 20});
    // One device pixel in points, for example 0.5 at scale 2.
    const double pixel = 1 / kit::Screen::mainScreen().scale();
    lineV().setFrame({0, size.height - pixel, size.width, pixel});
}
