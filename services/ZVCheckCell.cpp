#include "services/ZVCheckCell.h"

#include "foundation/ui/UIColor+ZV.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

ZVCheckCell::ZVCheckCell(const kit::Rect& frame, const std::string& title, const std::string& placeholder,
                         double fieldInset)
    : kit::View(frame) {
    const double w = frame.size.width;
    const double h = frame.size.height;
    setBackgroundColor(kit::Color::white());
    titleLbel_ = std::make_shared<kit::Label>(kit::Rect{15, 0, kTitleWidth, h});
    titleLbel_->setText(title);
    titleLbel_->setFont(kit::Font::systemFont(14));
    titleLbel_->setTextColor(ZV::colorWithHexString("#686868"));
    addSubview(titleLbel_);

    contentInput_ = std::make_shared<kit::TextField>(
        kit::Rect{15 + kTitleWidth, 0, w - 30 - kTitleWidth - fieldInset, h});
    contentInput_->setPlaceholder(placeholder);
    contentInput_->setFont(kit::Font::systemFont(14));
    contentInput_->setTextColor(kit::Color::black());
    contentInput_->setReturnKeyType(kit::ReturnKeyType::Done);
    addSubview(contentInput_);

    auto line = std::make_shared<kit::View>(kit::Rect{15, h - 0.5, w - 15, 0.5});
    line->setBackgroundColor(kit::Color::withWhite(0.85));
    addSubview(line);
}
