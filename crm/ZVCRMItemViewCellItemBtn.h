#pragma once

#include "platform/ui/Button.h"

// The button of a CRM home tile: the image centred in the upper 60 % and the caption on one
// 15-pt line 7 pt below it.
class ZVCRMItemViewCellItemBtn : public kit::Button {
public:
    static constexpr double kImageShare = 0.6;
    static constexpr double kTitleGap = 7;
    static constexpr double kTitleHeight = 15;

    ZVCRMItemViewCellItemBtn();

    void layoutSubviews() override;
};
