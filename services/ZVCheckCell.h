#pragma once

#include "services/ZVCheckCellBase.h"

#include <memory>
#include <string>

// A plain row of the qualification check's forms: the title `titleLbel` and the field
// `contentInput` filling the rest of the row. Main thread only.
class ZVCheckCell : public ZVCheckCellBase {
public:
    explicit ZVCheckCell(std::string reuseIdentifier = {});

    const std::shared_ptr<kit::Label>& titleLbel() const { return titleLbel_; }
    const std::shared_ptr<kit::TextField>& contentInput() const { return contentInput_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Label> titleLbel_;
    std::shared_ptr<kit::TextField> contentInput_;
};
