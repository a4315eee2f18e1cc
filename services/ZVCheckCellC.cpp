#include "services/ZVCheckCellC.h"

#include "foundation/ui/UIColor+ZV.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <algorithm>

namespace {

constexpr double kCheckCellCSizeStep = 0.5;

// The largest size up to the form's, in half points, at which the text fits the width on one line.
kit::Font checkCellCFittingFont(const std::string& text, double width) {
    double size = ZVCheckCellBase::kFontSize;
    while (size > kCheckCellCSizeStep &&
           kit::TextMeasurer::lineSize(text, kit::Font::systemFont(size)).width > width) {
        size -= kCheckCellCSizeStep;
    }
    return kit::Font::systemFont(size);
}

}  // namespace

ZVCheckCellC::ZVCheckCellC(std::string reuseIdentifier) : ZVCheckCellBase(std::move(reuseIdentifier)) {
    titleLable_ = addTitleLabel();
    contentInput_ = addField();
    inputBtn_ = std::make_shared<kit::Button>(kit::ButtonType::Custom, kit::Rect{});
    inputBtn_->setTitle(kLookupTitle, kit::ControlState::Normal);
    inputBtn_->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    inputBtn_->titleLabel().setFont(kit::Font::systemFont(kFontSize));
    inputBtn_->setBackgroundColor(ZV::colorWithHexString("#44c1fe"));
    contentView().addSubview(inputBtn_);
}

void ZVCheckCellC::layoutSubviews() {
    ZVCheckCellBase::layoutSubviews();
    const kit::Rect title = titleFrame();
    titleLable_->setFrame(title);
    const double width = contentView().bounds().size.width;
    const double height = title.size.height;
    inputBtn_->setFrame(
        {width - kTitleLeft - kLookupWidth, (height - kLookupHeight) / 2, kLookupWidth, kLookupHeight});
    const double x = title.maxX();
    contentInput_->setFrame({x, 0, std::max(inputBtn_->frame().minX() - kLookupGap - x, 0.0), height});
    contentInput_->setFont(checkCellCFittingFont(contentInput_->placeholder(), contentInput_->textRect().size.width));
}
