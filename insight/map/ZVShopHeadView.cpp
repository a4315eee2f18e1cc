/*
 * Builds and places the header of a shop's detail: back button, name, member badge with years, and
 * a line of figures. init must be used to make it, since the other methods use the child views
 * without checking them. setDetailModel fills the texts and works out the name's width, which
 * layoutSubviews then uses to place the badge right after the name.
 */
#include "insight/map/ZVShopHeadView.h"

#include "foundation/ui/NSString+Size.h"
#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/UIFont+ZV.h"
#include "insight/map/ZVShopDetailModel.h"
#include "platform/core/Text.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

std::shared_ptr<ZVShopHeadView> ZVShopHeadView::init() {
    auto head = std::make_shared<ZVShopHeadView>();
    // Runs after make_shared and not in a constructor, because shared_from_this needs an existing
    // shared owner.
    head->awakeFromNib();
    return head;
}

void ZVShopHeadView::awakeFromNib() {
    backButton_ = std::make_shared<kit::Button>();
    backButton_->setImage(kit::Image::named("ICON-Back"), kit::ControlState::Normal);
    backButton_->setTag(kBackButtonTag);
    // The header owns the button and the button owns the tap handler, so the handler holds the
    // header weakly to avoid a cycle.
    const std::weak_ptr<ZVShopHeadView> weak = std::static_pointer_cast<ZVShopHeadView>(shared_from_this());
    backButton_->addTarget(
        [weak](kit::Control&) {
            if (const auto head = weak.lock()) head->backBtn();
        },
        kit::ControlEvents::TouchUpInside);
    addSubview(backButton_);

    corpNameLbl_ = std::make_shared<kit::Label>();
    corpNameLbl_->setFont(kit::Font::systemFont(17));
    corpNameLbl_->setTextColor(ZV::colorWithHexString(kNameColor));
    addSubview(corpNameLbl_);

    vipYearImg_ = std::make_shared<kit::ImageView>(kit::Image::named(kVipImageName));
    addSubview(vipYearImg_);
    vipYearsLbl_ = std::make_shared<kit::Label>();
    vipYearsLbl_->setTextColor(ZV::colorWithHexString(kNameColor));
    // If the font is unavailable the label keeps its default one.
    if (const auto font = ZV::appLantingThinBlack(12)) vipYearsLbl_->setFont(*font);
    addSubview(vipYearsLbl_);

    contentLbl_ = std::make_shared<kit::Label>();
    contentLbl_->setFont(kit::Font::systemFont(12));
    contentLbl_->setTextColor(ZV::colorWithHexString(kLineColor));
    addSubview(contentLbl_);
}

void ZVShopHeadView::layoutSubviews() {
    ZVBaseView::layoutSubviews();
    const kit::Size size = bounds().size;
    backButton_->setFrame({0, 0, kNameX, size.height});
    const double nameY = size.height * 0.2;
    corpNameLbl_->setFrame({kNameX, nameY, corpLblW_, kNameHeight});
    // The badge starts 5 past the name label and the years 18 past the badge's left edge, which is
    // its width of 14 and a gap of 4. A wider name pushes both to the right.
    const double imageX = kNameX + corpLblW_ + 5;
    vipYearImg_->setFrame({imageX, nameY + 4, 14, 14});
    vipYearsLbl_->setFrame({imageX + 18, nameY, 50, kNameHeight});
    contentLbl_->setFrame({kNameX, nameY + kNameHeight + 8, size.width - kNameX - 10, 18});
}

void ZVShopHeadView::setUserType(int userType) {
    userType_ = userType;
    // Type 2 hides the badge and the years. Set the type before the detail: setDetailModel reads
    // this visibility to size a long name, and changing it later does not recompute the width.
    const bool hidden = userType == 2;
    vipYearImg_->setHidden(hidden);
    vipYearsLbl_->setHidden(hidden);
}

void ZVShopHeadView::setDetailModel(std::shared_ptr<ZVShopDetailModel> detail) {
    detailModel_ = std::move(detail);
    if (!detailModel_) return;
    auto& model = *detailModel_;
    // The trimmed name is written back into the shared detail object, so its other holders see it
    // too.
    model.corpName = kit::trimWhitespaceAndNewlines(model.corpName);
    const double width = Size::widthWithFont(model.corpName, corpNameLbl_->font(), kNameHeight);
    corpNameLbl_->setText(model.corpName);
    const double screenWidth = kit::Screen::mainScreen().bounds().size.width;
    // On a screen 375 wide the limit is 225. A name measuring 200 gets 205; one measuring 260 gets
    // 225 beside a visible badge, or 300 when the badge is hidden and its room is free.
    if (width <= 0.6 * screenWidth) {
        corpLblW_ = width + 5;
    } else {
        corpLblW_ = vipYearsLbl_->isHidden() ? 0.8 * screenWidth : 0.6 * screenWidth;
    }
    vipYearsLbl_->setText(kit::format("%d年", model.vipYears));
    // A missing join date leaves the brackets empty. The temporary string from value_or lives
    // until the whole call has finished, so the pointer taken from it stays valid.
    contentLbl_->setText(kit::format("入驻时间  [%s]   访问量 %d次  续充  %d次", model.joinDate.value_or("").c_str(),
                                     model.infoTotalPv, model.chargeTimes));
    // The new name width takes effect only at the next layout, so one is requested here.
    setNeedsLayout();
}

void ZVShopHeadView::backBtn() {
    // The action is empty until setGoBack supplies one, and calling an empty std::function would
    // throw.
    if (goBack_) goBack_();
}
