#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace kit {
class Label;
class TextField;
}  // namespace kit

// What the form rows of the qualification check share: a title column at the left in "#686868"
// and text fields in the form's font. The rows are built once by their page, which keeps their
// fields; the table only shows them. Main thread only.
class ZVCheckCellBase : public kit::TableViewCell {
public:
    static constexpr double kRowHeight = 50;
    static constexpr double kTitleLeft = 15;
    static constexpr double kTitleWidth = 95;
    static constexpr double kFontSize = 14;

protected:
    explicit ZVCheckCellBase(std::string reuseIdentifier);

    // A title label in the title column, added to the content view.
    std::shared_ptr<kit::Label> addTitleLabel();
    // A text field with the return key "Done", added to the content view.
    std::shared_ptr<kit::TextField> addField();
    // The title column at the content view's height.
    kit::Rect titleFrame() const;
};
