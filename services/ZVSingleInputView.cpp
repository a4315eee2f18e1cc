/*
 * Lays the row out once, from the frame given at construction; the title and the field's text are
 * left for the owner to set through titleL and inputTF.
 */
#include "services/ZVSingleInputView.h"

#include "foundation/ui/UIColor+ZV.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

ZVSingleInputView::ZVSingleInputView(const kit::Rect& frame) : kit::View(frame) {
    const double w = frame.size.width;
    const double h = frame.size.height;
    const kit::Color grey = ZV::colorWithHexString("#686868");
    titleL_ = std::make_shared<kit::Label>(kit::Rect{10, 0, 100, h});
    titleL_->setTextColor(grey);
    titleL_->setFont(kit::Font::systemFont(14));
    addSubview(titleL_);
    // Starts where the title ends and stops 10 short of the right edge: 200 wide in a row of 320.
    inputTF_ = std::make_shared<kit::TextField>(kit::Rect{110, 0, w - 120, h});
    inputTF_->setTextAlignment(kit::TextAlignment::Right);
    inputTF_->setTextColor(grey);
    inputTF_->setFont(kit::Font::systemFont(14));
    inputTF_->setReturnKeyType(kit::ReturnKeyType::Done);
    addSubview(inputTF_);
    // The lower line starts at h - 1 and is half a point thick, so it stays inside the row.
    for (const double y : {0.0, h - 1}) {
        auto line = std::make_shared<kit::View>(kit::Rect{0, y, w, 0.5});
        line->setBackgroundColor(kit::Color::withWhite(0.78));
        addSubview(line);
    }
}
