/*
 * Shows one entry of the form and edits it through a shared row object that setInputMesItem hands
 * over. Typed text goes straight into that object, so whoever else holds it sees the edit without
 * asking the cell. The switch is a pair of buttons, and the type is reported outward as an
 * unsigned number through a callback the owner sets.
 */
#pragma once

#include "crm/ZVInputMessageItem.h"
#include "platform/core/Subscription.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {
class Button;
class Label;
class TextField;
class View;
}

// A row of the input form (reuse identifier "InputCell"): the caption (a required row's "*" in
// red), then by the row's kind a text field, the enterprise/personal switch or a read-only value.
// Typing copies the field's text into the row. Main thread only.
class ZVInputMessageViewCell : public kit::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "InputCell";
    static constexpr double kMargin = 1125.0 / 73.0;
    static constexpr double kTitleWidth = 4800.0 / 73.0;
    static constexpr const char* kTypeImageNormal = "zv_crm_enterpriseType_nor";
    static constexpr const char* kTypeImageSelected = "zv_crm_enterpriseType_hl";

    using TypeChanged = std::function<void(unsigned type)>;

    explicit ZVInputMessageViewCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                                    std::string reuseIdentifier = kReuseIdentifier);

    void setInputMesItem(std::shared_ptr<ZVInputMessageItem> item);
    const std::shared_ptr<ZVInputMessageItem>& inputMesItem() const { return inputMesItem_; }
    // Replaces the former callback; an empty std::function throws when called, so test it before
    // use.
    void setTypeChanged(TypeChanged typeChanged) { typeChanged_ = std::move(typeChanged); }

    // These accessors dereference their pointers unchecked, so each view must exist before its
    // accessor is used.
    kit::Label& titleL() const { return *titleL_; }
    kit::TextField& mesTextField() const { return *mesTextField_; }
    kit::Label& contentL() const { return *contentL_; }
    kit::View& menuView() const { return *menuView_; }
    kit::Button& enterpriseBtn() const { return *enterpriseBtn_; }
    kit::Button& personalBtn() const { return *personalBtn_; }

    void enterpriseTypeChanged(kit::Button* button);
    void layoutSubviews() override;

private:
    void tfTextDidChangeNoti();
    std::shared_ptr<kit::Button> typeButton(const char* title, long tag);

    std::shared_ptr<ZVInputMessageItem> inputMesItem_;
    TypeChanged typeChanged_;
    std::shared_ptr<kit::Label> titleL_;
    std::shared_ptr<kit::TextField> mesTextField_;
    std::shared_ptr<kit::Label> contentL_;
    std::shared_ptr<kit::View> menuView_;
    std::shared_ptr<kit::Button> enterpriseBtn_;
    std::shared_ptr<kit::Button> personalBtn_;
    // Adds no ownership: lock it before use and expect null until a button has been stored.
    std::weak_ptr<kit::Button> selectBtn_;
    // Declared last, so it is destroyed first, while the row and the views still exist.
    kit::Subscription textObserver_;
};
