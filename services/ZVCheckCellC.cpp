#include "services/ZVCheckCellC.h"

#include "foundation/ui/UIColor+ZV.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCheckCellCSizeStep = 0.5;
// How close to the width a text estimated one step larger may come before that step is measured.
constexpr double kCheckCellCEstimateMargin = 0.1;

// The largest size up to the form's, in half points, at which the text fits the width on one line.
// Text is laid out unhinted at unrounded positions, so its width grows in proportion to the size:
// the width at the form's size gives the size, and a measure there confirms it. Each size measured
// is a font loaded, so sizes the field will not use are not tried one by one.
kit::Font checkCellCFittingFont(const std::string& text, double width) {
    const auto widthAt = [&text](double size) {
        return kit::TextMeasurer::lineSize(text, kit::Font::systemFont(size)).width;
    };
    const double full = ZVCheckCellBase::kFontSize;
    const double fullWidth = widthAt(full);
    if (fullWidth <= width) {
        return kit::Font::systemFont(full);
    }
    const double estimate = std::floor(full * width / fullWidth / kCheckCellCSizeStep) * kCheckCellCSizeStep;
    double size = std::isfinite(estimate) ? std::clamp(estimate, kCheckCellCSizeStep, full - kCheckCellCSizeStep)
                                          : kCheckCellCSizeStep;
    while (size > kCheckCellCSizeStep && widthAt(size) > width) {
        size -= kCheckCellCSizeStep;
    }
    while (size + kCheckCellCSizeStep < full &&
           fullWidth * (size + kCheckCellCSizeStep) / full <= width + kCheckCellCEstimateMargin &&
           widthAt(size + kCheckCellCSizeStep) <= width) {
        size += kCheckCellCSizeStep;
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
    const double fieldWidth = contentInput_->textRect().size.width;
    if (!fittedFont_ || fittedFont_->text != contentInput_->placeholder() || fittedFont_->width != fieldWidth) {
        fittedFont_ = FittedFont{contentInput_->placeholder(), fieldWidth,
                                 checkCellCFittingFont(contentInput_->placeholder(), fieldWidth)};
    }
    contentInput_->setFont(fittedFont_->font);
}
