/*
 * Shows one model as a caption and a value in two labels that are created on first access, either
 * by setItemM or by layout. Both labels come from one helper and differ only in colour and
 * alignment.
 */
#include "crm/ZVCRMDetailViewCellItemV.h"

#include "foundation/ui/UIColor+ZV.h"
#include "platform/ui/Label.h"

namespace {

std::shared_ptr<kit::Label> detailItemLabel(kit::View& parent, const kit::Color& color, kit::TextAlignment alignment) {
    auto label = std::make_shared<kit::Label>();
    label->setFont(kit::Font::systemFont(14));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setNumberOfLines(1);
    label->setUserInteractionEnabled(true);
    parent.addSubview(label);
    return label;
}

}  // namespace

kit::Label& ZVCRMDetailViewCellItemV::titleL() {
    if (!titleL_) titleL_ = detailItemLabel(*this, ZV::colorWithHexString(kTitleColor), kit::TextAlignment::Right);
    return *titleL_;
}

kit::Label& ZVCRMDetailViewCellItemV::contentL() {
    if (!contentL_) contentL_ = detailItemLabel(*this, kit::Color::black(), kit::TextAlignment::Left);
    return *contentL_;
}

void ZVCRMDetailViewCellItemV::setItemM(std::shared_ptr<ZVCRMDetailItemModel> itemM) {
    itemM_ = std::move(itemM);
    // A null model or a missing text gives an empty label, so a reused row does not keep its
    // former texts.
    titleL().setText(itemM_ ? itemM_->title.value_or("") : "");
    contentL().setText(itemM_ ? itemM_->content.value_or("") : "");
}

void ZVCRMDetailViewCellItemV::layoutSubviews() {
    kit::View::layoutSubviews();
    const auto size = bounds().size;
    titleL().setFrame({kTitleX, 0, kTitleWidth, size.height});
    // The value takes the rest of the row: at width 320 it is 212 points wide, 10 points after the
    // caption's end at x 98.
    contentL().setFrame({kContentX, 0, size.width - kContentX, size.height});
}
