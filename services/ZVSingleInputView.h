#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace kit {
class Label;
class TextField;
}  // namespace kit

// A titled text-field row of the quick credit certification page, with hairlines along its top
// and bottom. Main thread only.
class ZVSingleInputView : public kit::View {
public:
    explicit ZVSingleInputView(const kit::Rect& frame);

    const std::shared_ptr<kit::Label>& titleL() const { return titleL_; }
    const std::shared_ptr<kit::TextField>& inputTF() const { return inputTF_; }

private:
    std::shared_ptr<kit::Label> titleL_;
    std::shared_ptr<kit::TextField> inputTF_;
};
