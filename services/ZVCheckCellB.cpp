/*
 * Lays out a title and two equally wide fields, told apart by tag, dividing what the title column
 * leaves between them.
 */
#include "services/ZVCheckCellB.h"

#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace {
constexpr double kCheckCellBGap = 10;
}  // namespace

ZVCheckCellB::ZVCheckCellB(std::string reuseIdentifier) : ZVCheckCellBase(std::move(reuseIdentifier)) {
    titleLabel_ = addTitleLabel();
    startDateTF_ = addField();
    startDateTF_->setTag(kStartDateTag);
    endDateTF_ = addField();
    endDateTF_->setTag(kEndDateTag);
}

void ZVCheckCellB::layoutSubviews() {
    ZVCheckCellBase::layoutSubviews();
    const kit::Rect title = titleFrame();
    titleLabel_->setFrame(title);
    const double x = title.maxX();
    // At a content width of 375 each half is (375 - 15 - 110 - 10) / 2 = 120.
    const double half = (contentView().bounds().size.width - kTitleLeft - x - kCheckCellBGap) / 2;
    startDateTF_->setFrame({x, 0, half, title.size.height});
    endDateTF_->setFrame({x + half + kCheckCellBGap, 0, half, title.size.height});
}
