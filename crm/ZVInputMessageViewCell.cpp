/*
 * Shows one form row in one of three ways and writes the user's input back into the row's item.
 * All the views are created once, and setInputMesItem() picks which of the field, the label or the
 * two-button menu is visible. Typed text goes straight into the shared item, which the form later
 * reads; a type choice is stored there and also passed to the typeChanged_ callback, which may
 * rebuild the rows and rebind this very cell.
 */
#include "crm/ZVInputMessageViewCell.h"

#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <algorithm>
#include <limits>

ZVInputMessageViewCell::ZVInputMessageViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    const auto font = kit::Font::systemFont(14);
    titleL_ = std::make_shared<kit::Label>();
    titleL_->setFont(font);
    titleL_->setTextColor(kit::Color::black());
    contentView().addSubview(titleL_);

    mesTextField_ = std::make_shared<kit::TextField>();
    mesTextField_->setFont(font);
    mesTextField_->setTextAlignment(kit::TextAlignment::Right);
    contentView().addSubview(mesTextField_);

    contentL_ = std::make_shared<kit::Label>();
    contentL_->setFont(font);
    contentL_->setTextColor(kit::Color::black());
    contentL_->setTextAlignment(kit::TextAlignment::Right);
    contentView().addSubview(contentL_);

    // Must exist before the typeButton() calls, which add their buttons to it.
    menuView_ = std::make_shared<kit::View>();
    contentView().addSubview(menuView_);
    enterpriseBtn_ = typeButton("企业", 1);
    personalBtn_ = typeButton("个人", 0);
    enterpriseBtn_->setSelected(true);
    selectBtn_ = enterpriseBtn_;

    if (kit::Runtime::exists()) {
        // Names this cell's own field as the notification's object, so the handler is tied to that
        // field and not to those of other rows.
        const kit::TextField* field = mesTextField_.get();
        textObserver_ = kit::Runtime::current().notificationCenter().addObserver(
            std::string(kit::TextField::kTextDidChangeNotification),
            [this](const kit::Notification&) { tfTextDidChangeNoti(); }, field);
    }
}

// The tag is the value stored as enterprisetype, 1 for enterprise and 0 for personal, so it must
// keep matching that field's meaning.
std::shared_ptr<kit::Button> ZVInputMessageViewCell::typeButton(const char* title, long tag) {
    auto button = std::make_shared<kit::Button>(kit::ButtonType::Custom);
    button->setImage(kit::Image::named(kTypeImageNormal), kit::ControlState::Normal);
    button->setImage(kit::Image::named(kTypeImageSelected), kit::ControlState::Selected);
    button->setTitleEdgeInsets({0, 5, 0, 0});
    button->setTitle(std::string(title), kit::ControlState::Normal);
    button->setTitleColor(kit::Color::black(), kit::ControlState::Normal);
    button->titleLabel().setFont(kit::Font::systemFont(14));
    button->setTag(tag);
    // The cell owns its buttons, which die with it: the raw pointer is safe.
    button->addTarget([this](kit::Control& control) { enterpriseTypeChanged(static_cast<kit::Button*>(&control)); },
                      kit::ControlEvents::TouchUpInside);
    menuView_->addSubview(button);
    return button;
}

// Prepares a reused cell, so it sets everything the row type needs. A null item is stored and the
// views stay as they were; later input is then not written anywhere.
void ZVInputMessageViewCell::setInputMesItem(std::shared_ptr<ZVInputMessageItem> item) {
    inputMesItem_ = std::move(item);
    if (!inputMesItem_) return;
    auto& row = *inputMesItem_;
    if (row.itemTitle.find('*') != std::string::npos) {
        kit::AttributedString title(row.itemTitle);
        // Colours just the first character, so the required mark has to lead the title: in "*联系人"
        // only the "*" turns red.
        title.addAttributes(0, 1, kit::Color::red(), kit::Font::systemFont(14));
        titleL_->setAttributedText(std::move(title));
    } else {
        titleL_->setText(row.itemTitle);
    }
    // All three are hidden first because the cell may have shown another kind of row before; the
    // switch then reveals one.
    menuView_->setHidden(true);
    mesTextField_->setHidden(true);
    contentL_->setHidden(true);
    switch (row.cellType) {
        case ZVInputMessageItem::kTypeSwitch: {
            menuView_->setHidden(false);
            const bool enterprise = row.enterprisetype == 1;
            enterpriseBtn_->setSelected(enterprise);
            personalBtn_->setSelected(!enterprise);
            selectBtn_ = enterprise ? enterpriseBtn_ : personalBtn_;
            break;
        }
        case ZVInputMessageItem::kReadOnly:
            contentL_->setHidden(false);
            contentL_->setText(row.placeHolder);
            row.itemText = row.placeHolder;
            break;
        default:
            mesTextField_->setHidden(false);
            // Restores what was typed earlier from the item, so text survives the row being
            // scrolled away and shown in another cell.
            mesTextField_->setText(row.itemText);
            mesTextField_->setKeyboardType(static_cast<kit::KeyboardType>(row.keyboardType));
            mesTextField_->setPlaceholder(row.placeHolder);
            break;
    }
    setNeedsLayout();
}

// Moves the selection by flipping both buttons: with enterprise chosen, a tap on personal turns
// enterprise off and personal on, and selectBtn_ follows.
void ZVInputMessageViewCell::enterpriseTypeChanged(kit::Button* button) {
    if (!button) return;
    if (const auto selected = selectBtn_.lock()) selected->setSelected(!selected->isSelected());
    button->setSelected(!button->isSelected());
    selectBtn_ = button == enterpriseBtn_.get() ? enterpriseBtn_ : personalBtn_;
    // Tapping the chosen button again leaves it chosen.
    if (const auto selected = selectBtn_.lock()) selected->setSelected(true);
    const auto type = static_cast<unsigned>(button->tag());
    if (inputMesItem_) inputMesItem_->enterprisetype = type;
    if (typeChanged_) {
        // Calls a copy because the form answers by reloading the table, which can replace
        // typeChanged_ on this cell while the function is still running.
        const auto changed = typeChanged_;
        changed(type);
    }
}

// The type check keeps a hidden field from overwriting the text of a switch or read-only row.
void ZVInputMessageViewCell::tfTextDidChangeNoti() {
    if (inputMesItem_ && inputMesItem_->cellType == ZVInputMessageItem::kTextField) {
        inputMesItem_->itemText = mesTextField_->text();
    }
}

void ZVInputMessageViewCell::layoutSubviews() {
    kit::TableViewCell::layoutSubviews();
    const double h = contentView().bounds().height();
    const double w = contentView().bounds().width();
    const double m = kMargin;
    titleL_->setFrame({m, 0, kTitleWidth, h});
    const double titleRight = m + kTitleWidth;
    const double fieldX = titleRight + m + 20;
    // Clamped at zero, since a cell narrower than the title and margins would otherwise give a
    // negative width.
    mesTextField_->setFrame({fieldX, 0, std::max(0.0, w - m - fieldX), h});
    const double valueWidth = std::max(0.0, w - titleRight - 2 * m);
    contentL_->setFrame({titleRight + m, 0, valueWidth, h});
    menuView_->setFrame({titleRight + m, 0, valueWidth, h});
    // Their fitted sizes, measured afresh: the frames below are wider than that.
    const kit::Size fits{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    const double b = enterpriseBtn_->sizeThatFits(fits).width;
    const double buttonHeight = personalBtn_->sizeThatFits(fits).height;
    const double y = (h - buttonHeight) / 2;
    // Places the pair so that the second button ends at the menu's right edge. Both take the
    // enterprise button's width plus 5, the same 5 as the title's inset. For a valueWidth of 200,
    // b of 50 and a margin of 10, the first starts at 200 - 110 - 10 = 80 and the second at 145,
    // ending at 200.
    const double enterpriseX = valueWidth - 2 * (b + 5) - m;
    enterpriseBtn_->setFrame({enterpriseX, y, b + 5, buttonHeight});
    personalBtn_->setFrame({enterpriseX + b + 5 + m, y, b + 5, buttonHeight});
}
