/*
 * Gives the form rows their common look and hands subclasses ready-made labels and fields, already
 * added to the content view, which they keep and place themselves.
 */
#include "services/ZVCheckCellBase.h"

#include "foundation/ui/UIColor+ZV.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

ZVCheckCellBase::ZVCheckCellBase(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    setBackgroundColor(kit::Color::white());
}

std::shared_ptr<kit::Label> ZVCheckCellBase::addTitleLabel() {
    auto label = std::make_shared<kit::Label>();
    label->setFont(kit::Font::systemFont(kFontSize));
    label->setTextColor(ZV::colorWithHexString("#686868"));
    contentView().addSubview(label);
    return label;
}

std::shared_ptr<kit::TextField> ZVCheckCellBase::addField() {
    auto field = std::make_shared<kit::TextField>();
    field->setFont(kit::Font::systemFont(kFontSize));
    field->setTextColor(kit::Color::black());
    field->setReturnKeyType(kit::ReturnKeyType::Done);
    contentView().addSubview(field);
    return field;
}

// Read at call time, so subclasses ask for it after the base layoutSubviews. The column ends at 15
// + 95 = 110, where their fields start.
kit::Rect ZVCheckCellBase::titleFrame() const {
    return {kTitleLeft, 0, kTitleWidth, contentView().bounds().size.height};
}
