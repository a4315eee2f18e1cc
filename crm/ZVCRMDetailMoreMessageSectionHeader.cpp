/*
 * Shows a section's title and arrow and passes taps on to the owner. A tap on the content view and
 * a press of the arrow button both end in expandBtnClick, which runs the handle but leaves the
 * open state alone; the owner answers by calling setExpand. The label, button and line are made on
 * first use, by a setter or by layoutSubviews, whichever comes first.
 */
#include "crm/ZVCRMDetailMoreMessageSectionHeader.h"

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <numbers>

ZVCRMDetailMoreMessageSectionHeader::ZVCRMDetailMoreMessageSectionHeader(std::string reuseIdentifier)
    : ZVBaseTableHeaderFooterView(std::move(reuseIdentifier)) {
    contentView().setBackgroundColor(kit::Color::white());
    // The recogniser lives in this header's own content view, so it never outlives the header.
    contentView().addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([this](kit::GestureRecognizer&) { expandBtnClick(); }));
}

kit::Label& ZVCRMDetailMoreMessageSectionHeader::titleL() {
    if (!titleL_) {
        titleL_ = std::make_shared<kit::Label>();
        titleL_->setFont(kit::Font::systemFont(14));
        titleL_->setTextColor(kit::Color::black());
        titleL_->setTextAlignment(kit::TextAlignment::Left);
        contentView().addSubview(titleL_);
    }
    return *titleL_;
}

kit::Button& ZVCRMDetailMoreMessageSectionHeader::expandBtn() {
    if (!expandBtn_) {
        expandBtn_ = std::make_shared<kit::Button>(kit::ButtonType::Custom);
        expandBtn_->titleLabel().setFont(kit::Font::systemFont(13));
        expandBtn_->setTitleColor(kit::Color::black(), kit::ControlState::Normal);
        expandBtn_->setImage(kit::ImageCatalog::shared().image(kArrowImageName), kit::ControlState::Normal);
        expandBtn_->imageView().setTransform(kit::AffineTransform::rotation(std::numbers::pi));
        // shared_from_this needs a header already owned by a shared_ptr, so expandBtn must not be
        // called from the constructor. The reference is weak because the header owns the button,
        // and a strong one would form a cycle.
        const std::weak_ptr<ZVCRMDetailMoreMessageSectionHeader> weakSelf =
            std::static_pointer_cast<ZVCRMDetailMoreMessageSectionHeader>(shared_from_this());
        expandBtn_->addTarget(
            [weakSelf](kit::Control&) {
                if (const auto self = weakSelf.lock()) self->expandBtnClick();
            },
            kit::ControlEvents::TouchUpInside);
        contentView().addSubview(expandBtn_);
    }
    return *expandBtn_;
}

kit::View& ZVCRMDetailMoreMessageSectionHeader::lineV() {
    if (!lineV_) {
        lineV_ = std::make_shared<kit::View>();
        lineV_->setBackgroundColor(kit::Color::black());
        // The line is added to the header itself, not to its content view, which is why
        // layoutSubviews places it by the header's own height.
        addSubview(lineV_);
    }
    return *lineV_;
}

void ZVCRMDetailMoreMessageSectionHeader::setTitle(const std::string& title) {
    // The label is tested too: title_ starts out empty, so a first call with an empty title would
    // otherwise return before the label is made.
    if (titleL_ && title == title_) return;
    title_ = title;
    titleL().setText(title_);
}

void ZVCRMDetailMoreMessageSectionHeader::setExpand(bool expand) {
    expand_ = expand;
    // Asking for the arrow makes the button if it is not there yet, so the state can be set before
    // the first layout.
    auto& arrow = expandBtn().imageView();
    kit::View::animateWithDuration(kArrowDuration, [&arrow, expand] {
        arrow.setTransform(expand ? kit::AffineTransform::rotation(std::numbers::pi) : kit::AffineTransform::identity());
    });
}

void ZVCRMDetailMoreMessageSectionHeader::expandBtnClick() {
    if (!itemClickHandle_) return;
    // The handle may reload the section or set a new handle while it runs. The local reference and
    // the copied handle keep both alive until the call returns.
    const auto keep = shared_from_this();
    const auto handle = itemClickHandle_;
    handle(*this);
}

void ZVCRMDetailMoreMessageSectionHeader::layoutSubviews() {
    ZVBaseTableHeaderFooterView::layoutSubviews();
    const auto content = contentView().bounds().size;
    const double height = bounds().height();
    titleL().setFrame({10, 0, content.width / 2, content.height});
    // A 44-point square that ends 10 points from the right edge and is centred in height: with a
    // width of 375 it runs from 321 to 365.
    expandBtn().setFrame({content.width - 54, height / 2 - 22, 44, 44});
    // One device pixel in points: at a scale of 2 this is 0.5, so in a header 44 points high the
    // line starts at 43.5.
    const double pixel = 1 / kit::Screen::mainScreen().scale();
    lineV().setFrame({0, height - pixel, kit::Screen::mainScreen().bounds().width(), pixel});
    // Keeps the white content view, a sibling of the line, from covering it.
    bringSubviewToFront(&lineV());
}
