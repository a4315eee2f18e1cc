#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace kit {
class Label;
class TextField;
}  // namespace kit

// One row of the qualification check's forms: a title at the left and a text field filling the
// rest; a hairline along the bottom. Main thread only.
class ZVCheckCell : public kit::View {
public:
    static constexpr double kRowHeight = 50;
    static constexpr double kTitleWidth = 95;

    // `fieldInset` leaves that much room at the right of the field (for a button).
    ZVCheckCell(const kit::Rect& frame, const std::string& title, const std::string& placeholder,
                double fieldInset = 0);

    const std::shared_ptr<kit::Label>& titleLbel() const { return titleLbel_; }
    const std::shared_ptr<kit::TextField>& contentInput() const { return contentInput_; }

private:
    std::shared_ptr<kit::Label> titleLbel_;
    std::shared_ptr<kit::TextField> contentInput_;
};
