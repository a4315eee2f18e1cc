/*
 * Fills one row from either of two models and lays out its three labels, which are created on
 * first access. Each model setter drops the other model, rewrites the labels through setTitle and
 * setText, and asks for a new layout because the time's width decides the space left for the name.
 */
#include "crm/ZVRepoListViewCell.h"

#include "foundation/ui/NSString+Size.h"
#include "foundation/ui/UIColor+ZV.h"
#include "platform/core/Text.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Label.h"

namespace {

std::shared_ptr<kit::Label> repoCellLabel(kit::View& parent, double fontSize, const kit::Color& color,
                                          kit::TextAlignment alignment) {
    auto label = std::make_shared<kit::Label>();
    label->setFont(kit::Font::systemFont(fontSize));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    parent.addSubview(label);
    return label;
}

}  // namespace

kit::Label& ZVRepoListViewCell::titleL() {
    if (!titleL_) titleL_ = repoCellLabel(contentView(), 14, kit::Color::black(), kit::TextAlignment::Left);
    return *titleL_;
}

kit::Label& ZVRepoListViewCell::timeL() {
    if (!timeL_) {
        timeL_ = repoCellLabel(contentView(), 12, ZV::colorWithHexString(kDetailColor), kit::TextAlignment::Right);
    }
    return *timeL_;
}

kit::Label& ZVRepoListViewCell::detailNameL() {
    if (!detailNameL_) {
        detailNameL_ = repoCellLabel(contentView(), 12, ZV::colorWithHexString(kDetailColor), kit::TextAlignment::Left);
    }
    return *detailNameL_;
}

// The colour range is counted in UTF-16 units, not in the bytes of the strings. For "AB" and "
// （0）" it starts at 2 and is 4 long, although the bracketed text takes 8 bytes in UTF-8.
void ZVRepoListViewCell::setTitle(const std::string& name, const std::string& bracketed) {
    kit::AttributedString title(name + bracketed);
    if (!bracketed.empty()) {
        title.addAttributes(kit::utf16Length(name), kit::utf16Length(bracketed), ZV::colorWithHexString(kAccentColor));
    }
    titleL().setAttributedText(std::move(title));
}

void ZVRepoListViewCell::setListM(std::shared_ptr<ZVRepoListModel> listM) {
    listM_ = std::move(listM);
    // Keeps at most one of the two models set, whichever setter ran last.
    listVipM_.reset();
    const std::string stage = listM_ ? listM_->stageName.value_or("") : "";
    const std::string customer = listM_ ? listM_->customerName.value_or("") : "";
    // An empty stage drops the brackets as well, leaving the customer alone in black.
    setTitle(customer, stage.empty() ? "" : " （" + stage + "）");
    timeL().setText(listM_ ? listM_->businessTime.value_or("") : "");
    detailNameL().setText(listM_ ? listM_->name.value_or("") : "");
    setNeedsLayout();
}

void ZVRepoListViewCell::setListVipM(std::shared_ptr<ZVRepoListVipModel> listVipM) {
    listVipM_ = std::move(listVipM);
    listM_.reset();
    std::string name;
    if (listVipM_)
        name = (listVipM_->custTypeId == "1" ? listVipM_->custName : listVipM_->contactFullName).value_or("");
    setTitle(name, " （0）");
    timeL().setText(listVipM_ ? listVipM_->addDate.value_or("") : "");
    // A reused cell shows no name from an earlier pool row.
    detailNameL().setText("");
    setNeedsLayout();
}

void ZVRepoListViewCell::layoutSubviews() {
    ZVBaseTableViewCell::layoutSubviews();
    const double width = contentView().bounds().width();
    const double time = Size::widthWithFont(timeL().text(), timeL().font(), 15);
    titleL().setFrame({10, 10, width - 20, 15});
    timeL().setFrame({width - 10 - time, 35, time, 15});
    // With a width of 320 and a time 60 wide, the time starts at 250 and the name runs from 10 to
    // 240, which leaves a gap of 10.
    detailNameL().setFrame({10, 35, width - time - 30, 15});
}
