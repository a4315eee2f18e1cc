/*
 * Builds its title, button and line on first use and lets accType_ decide both the look and which
 * stored handler a tap runs. Call setAccType before setShowAdd: the first may show the button, the
 * second can only hide it.
 */
#include "crm/ZVCRMDetailHeaderView.h"

#include "platform/graphics/ImageCatalog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

ZVCRMDetailHeaderView::ZVCRMDetailHeaderView(std::string reuseIdentifier)
    : ZVBaseTableHeaderFooterView(std::move(reuseIdentifier)) {
    contentView().setBackgroundColor(kit::Color::white());
    // The recogniser lives in this header's own content view, so it never outlives the header.
    contentView().addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([this](kit::GestureRecognizer&) { tapGestHandle(); }));
}

kit::Label& ZVCRMDetailHeaderView::titleL() {
    if (!titleL_) {
        titleL_ = std::make_shared<kit::Label>();
        titleL_->setFont(kit::Font::systemFont(14));
        titleL_->setTextColor(kit::Color::black());
        titleL_->setTextAlignment(kit::TextAlignment::Left);
        contentView().addSubview(titleL_);
    }
    return *titleL_;
}

kit::Button& ZVCRMDetailHeaderView::addBtn() {
    if (!addBtn_) {
        addBtn_ = std::make_shared<kit::Button>(kit::ButtonType::Custom);
        // The header owns the button, so a strong capture would be a cycle. shared_from_this()
        // needs an existing shared owner, so addBtn() must not be called from the constructor.
        const std::weak_ptr<ZVCRMDetailHeaderView> weakSelf =
            std::static_pointer_cast<ZVCRMDetailHeaderView>(shared_from_this());
        addBtn_->addTarget(
            [weakSelf](kit::Control&) {
                if (const auto self = weakSelf.lock()) self->addBtnClick();
            },
            kit::ControlEvents::TouchUpInside);
        contentView().addSubview(addBtn_);
    }
    return *addBtn_;
}

kit::View& ZVCRMDetailHeaderView::lineV() {
    if (!lineV_) {
        lineV_ = std::make_shared<kit::View>();
        lineV_->setBackgroundColor(kit::Color::black());
        // Added to the header itself, not to the content view, so its position is measured in the
        // header's bounds.
        addSubview(lineV_);
    }
    return *lineV_;
}

void ZVCRMDetailHeaderView::setAccType(unsigned accType) {
    accType_ = accType;
    switch (accType) {
    case 0:
        titleL().setText("公司信息");
        // Hidden explicitly because a reused header may still show the button of another section.
        addBtn().setHidden(true);
        break;
    case 1:
        addBtn().setHidden(false);
        titleL().setText("用户");
        addBtn().setImage(kit::ImageCatalog::shared().image(kAddImageName), kit::ControlState::Normal);
        break;
    case 2:
        addBtn().setHidden(false);
        titleL().setText("更多信息");
        addBtn().setImage(kit::ImageCatalog::shared().image(kMoreImageName), kit::ControlState::Normal);
        break;
    // Any other value is stored, but the title and the button keep their last state.
    default:
        break;
    }
}

void ZVCRMDetailHeaderView::setShowAdd(bool showAdd) {
    showAdd_ = showAdd;
    if (!showAdd) addBtn().setHidden(true);
}

void ZVCRMDetailHeaderView::runHandle(const ItemClickHandle& handle) {
    if (!handle) return;
    // Keeps the header alive while the handler runs; the copy below does the same for the
    // function, should the handler replace it.
    const auto keep = shared_from_this();
    const auto copy = handle;
    copy(*this);
}

void ZVCRMDetailHeaderView::addBtnClick() {
    if (accType_ == 1) runHandle(addItemClickHandle_);
    if (accType_ == 2) runHandle(moreMesItemClickHandle_);
}

void ZVCRMDetailHeaderView::tapGestHandle() {
    if (accType_ == 2) runHandle(moreMesItemClickHandle_);
}

void ZVCRMDetailHeaderView::layoutSubviews() {
    ZVBaseTableHeaderFooterView::layoutSubviews();
    const auto content = contentView().bounds().size;
    titleL().setFrame({10, 0, 80, content.height});
    // At a content width of 375 the button spans 328 to 372, leaving 3 at the right edge.
    addBtn().setFrame({content.width - 47, 0, 44, content.height});
    // One device pixel in points: 0.5 at scale 2.
    const double pixel = 1 / kit::Screen::mainScreen().scale();
    lineV().setFrame({10, bounds().height() - pixel, content.width - 10, pixel});
    // Raised last so that the content view cannot cover the line.
    bringSubviewToFront(&lineV());
}
