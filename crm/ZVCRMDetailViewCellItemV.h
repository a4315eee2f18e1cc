#pragma once

#include "crm/ZVCRMDetailItemModel.h"
#include "platform/ui/View.h"

#include <memory>

namespace kit {
class Label;
}

// One captioned row of a detail block: the grey caption right-aligned in the left 88 points, the
// value left-aligned from x 108 on. Main thread only.
class ZVCRMDetailViewCellItemV : public kit::View {
public:
    static constexpr double kTitleX = 10;
    static constexpr double kTitleWidth = 88;
    static constexpr double kContentX = 108;
    static constexpr const char* kTitleColor = "aaaaaa";

    const std::shared_ptr<ZVCRMDetailItemModel>& itemM() const { return itemM_; }
    void setItemM(std::shared_ptr<ZVCRMDetailItemModel> itemM);

    kit::Label& titleL();
    kit::Label& contentL();

    void layoutSubviews() override;

private:
    std::shared_ptr<ZVCRMDetailItemModel> itemM_;
    std::shared_ptr<kit::Label> titleL_;
    std::shared_ptr<kit::Label> contentL_;
};
