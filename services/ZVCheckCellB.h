#pragma once

#include "services/ZVCheckCellBase.h"

#include <memory>
#include <string>

// The business-term row of the licence form: the title `titleLabel` and two date fields side by
// side, `startDateTF` (tag 20) and `endDateTF` (tag 21), by whose tags the page tells them apart.
// Main thread only.
class ZVCheckCellB : public ZVCheckCellBase {
public:
    static constexpr long kStartDateTag = 20;
    static constexpr long kEndDateTag = 21;

    explicit ZVCheckCellB(std::string reuseIdentifier = {});

    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::TextField>& startDateTF() const { return startDateTF_; }
    const std::shared_ptr<kit::TextField>& endDateTF() const { return endDateTF_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::TextField> startDateTF_;
    std::shared_ptr<kit::TextField> endDateTF_;
};
