#pragma once

#include "crm/ZVCRMDetailItemModel.h"
#include "foundation/ui/ZVBaseTableViewCell.h"

#include <functional>
#include <memory>
#include <vector>

namespace kit {
class Button;
}
class ZVCRMDetailViewCellItemV;

// A block of captioned rows as one table row: one item view per item, stacked in the height left
// after 8 points above and below, found again by tag (item i has tag i + 1) and reused across
// reuses of the cell; the views of items no longer present are hidden. It can carry the contract
// button "拟定合同" at the top right and a bottom line. Main thread only.
class ZVCRMDetailViewCell : public ZVBaseTableViewCell {
public:
    static constexpr const char* kClassName = "ZVCRMDetailViewCell";
    static constexpr const char* kDrawupTitle = "拟定合同";
    static constexpr const char* kDrawupColor = "44c0fe";
    static constexpr const char* kLineColor = "aaaaaa";
    static constexpr long kMaxItems = 20;
    static constexpr double kInset = 8;

    using Items = std::vector<std::shared_ptr<ZVCRMDetailItemModel>>;
    using DrawupHandle = std::function<void(ZVCRMDetailViewCell& cell)>;

    explicit ZVCRMDetailViewCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                                 std::string reuseIdentifier = {});

    kit::Button& drawupBtn();
    kit::View& lineV();

    const Items& itemMs() const { return itemMs_; }
    void setItemMs(Items itemMs);
    bool showDrawupContract() const { return showDrawupContract_; }
    void setShowDrawupContract(bool show);
    bool showLine() const { return showLine_; }
    void setShowLine(bool show);
    void setupDrawupItemClickHandle(DrawupHandle handle) { drawupItemClickHandle_ = std::move(handle); }

    // The item view of item i (tag i + 1), or null before the cell has held that many items.
    ZVCRMDetailViewCellItemV* itemViewAt(std::size_t index);

    void drawupBtnClick();
    void layoutSubviews() override;

private:
    Items itemMs_;
    bool showDrawupContract_ = false;
    bool showLine_ = false;
    DrawupHandle drawupItemClickHandle_;
    std::shared_ptr<kit::Button> drawupBtn_;
    std::shared_ptr<kit::View> lineV_;
};
