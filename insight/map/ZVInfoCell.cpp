/*
 * Shows a title with its view count and, depending on the promotion type, a badge image beside the
 * title. setInfoModel fills the labels, works out the badge and the spacing values and asks for a
 * layout; layoutSubviews turns those values into frames. As a cell can be given one model after
 * another, each new one first undoes the title margin and the badge of the one before.
 */
#include "insight/map/ZVInfoCell.h"

#include "foundation/ui/NSString+Size.h"
#include "foundation/ui/UIColor+ZV.h"
#include "insight/map/ZVInfoModel.h"
#include "platform/core/Text.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>

ZVInfoCell::ZVInfoCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    titleLbl_ = std::make_shared<kit::Label>();
    titleLbl_->setFont(kit::Font::systemFont(15));
    titleLbl_->setTextColor(kit::Color::white());
    infoPVLbl_ = std::make_shared<kit::Label>();
    infoPVLbl_->setFont(kit::Font::systemFont(12));
    infoPVLbl_->setTextColor(ZV::colorWithHexString("#8b8b8b"));
    contentView().addSubview(titleLbl_);
    contentView().addSubview(infoPVLbl_);
}

std::optional<std::string> ZVInfoCell::badgeImageName(const std::optional<std::string>& promotionType) {
    // An empty optional equals none of these texts, so a missing type ends at detail_first just as
    // an unknown one does.
    if (promotionType == ZVInfoModel::kOrdinaryPromotion) return std::nullopt;
    if (promotionType == "精准") return "detail_accurate";
    if (promotionType == "置顶") return "detail_top";
    return "detail_first";
}

void ZVInfoCell::setInfoModel(std::shared_ptr<ZVInfoModel> info) {
    infoModel_ = std::move(info);
    // A null model is stored, but the labels and the badge keep showing the previous one.
    if (!infoModel_) return;
    titleLbl_->setText(infoModel_->title);
    infoPVLbl_->setText(kit::format("浏览量  %d", infoModel_->infoPv));
    // Reset before the badge is placed, since that step changes the margin only for long titles.
    titleRightConst_ = kTitleTrailing;
    dealPromotionTypeWithInfo(*infoModel_);
    if (kit::Screen::mainScreen().bounds().size.height < 667) infoLblTopConst_ = 5;
    setNeedsLayout();
}

void ZVInfoCell::dealPromotionTypeWithInfo(const ZVInfoModel& info) {
    for (const auto& subview : subviews()) {
        if (subview->tag() == kBadgeTag) {
            subview->removeFromSuperview();
            // Each call adds at most one badge, so the first hit is enough, and the loop does not
            // walk on through a list the removal may have changed.
            break;
        }
    }
    const auto name = badgeImageName(info.promotionType);
    if (!name) return;
    const auto image = kit::Image::named(*name);
    auto badge = std::make_shared<kit::ImageView>(image);
    badge->setTag(kBadgeTag);
    addSubview(badge);
    const double screenWidth = kit::Screen::mainScreen().bounds().size.width;
    const double titleWidth = Size::widthWithFont(info.title, titleLbl_->font(), 10000);
    const kit::Size imageSize = image ? image->size() : kit::Size{};
    double x = titleWidth + 25;
    // With a screen 375 wide and a badge 30 wide the limit is 305: a title of 200 puts the badge
    // at 225, while one of 320 pins it at 325 and raises the title's right margin to 60.
    if (titleWidth > screenWidth - 30 - (imageSize.width + 10)) {
        titleRightConst_ = imageSize.width + 30;
        x = screenWidth - 10 - (imageSize.width + 10);
    }
    badge->setFrame({x, kTitleY, imageSize.width, imageSize.height});
}

void ZVInfoCell::layoutSubviews() {
    kit::TableViewCell::layoutSubviews();
    const double width = bounds().size.width;
    const double titleY = kTitleY;
    titleLbl_->setFrame({kTitleX, titleY, std::max(0.0, width - kTitleX - titleRightConst_), kTitleHeight});
    infoPVLbl_->setFrame({kTitleX, titleY + kTitleHeight + infoLblTopConst_, width - 2 * kTitleX, 16});
    for (const auto& subview : subviews()) {
        if (subview->tag() != kBadgeTag) continue;
        // The badge keeps the x and size it was given with the model; only its y follows the
        // title.
        kit::Rect frame = subview->frame();
        frame.origin.y = titleLbl_->frame().origin.y;
        subview->setFrame(frame);
    }
}
