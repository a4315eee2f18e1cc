/*
 * Places a title and one text field on every layout pass, the field running from the title's edge
 * to a right margin equal to the left one.
 */
#include "services/ZVCheckCell.h"

#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

ZVCheckCell::ZVCheckCell(std::string reuseIdentifier) : ZVCheckCellBase(std::move(reuseIdentifier)) {
    titleLbel_ = addTitleLabel();
    contentInput_ = addField();
}

void ZVCheckCell::layoutSubviews() {
    ZVCheckCellBase::layoutSubviews();
    const kit::Rect title = titleFrame();
    titleLbel_->setFrame(title);
    const double x = title.maxX();
    contentInput_->setFrame({x, 0, contentView().bounds().size.width - kTitleLeft - x, title.size.height});
}
