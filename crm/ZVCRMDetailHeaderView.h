#pragma once

#include "foundation/ui/ZVBaseTableHeaderFooterView.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {
class Button;
class Label;
}  // namespace kit

// The section header of an opportunity's detail: accType 0 "公司信息" without a button, 1 "用户"
// with the add button, 2 "更多信息" with the more button; a tap elsewhere on a more-info header
// opens more info too. A one-pixel black line runs along the bottom. Main thread only.
class ZVCRMDetailHeaderView : public ZVBaseTableHeaderFooterView {
public:
    static constexpr const char* kClassName = "ZVCRMDetailHeaderView";
    static constexpr const char* kAddImageName = "zv_crm_addUser";
    static constexpr const char* kMoreImageName = "zv_crm_moreMes";

    using ItemClickHandle = std::function<void(ZVCRMDetailHeaderView& header)>;

    explicit ZVCRMDetailHeaderView(std::string reuseIdentifier = {});

    kit::Label& titleL();
    kit::Button& addBtn();
    kit::View& lineV();

    unsigned accType() const { return accType_; }
    void setAccType(unsigned accType);
    bool showAdd() const { return showAdd_; }
    void setShowAdd(bool showAdd);
    void setupAddItemClickHandle(ItemClickHandle handle) { addItemClickHandle_ = std::move(handle); }
    void setupMoreMesItemClickHandle(ItemClickHandle handle) { moreMesItemClickHandle_ = std::move(handle); }

    void addBtnClick();
    void tapGestHandle();

    void layoutSubviews() override;

private:
    void runHandle(const ItemClickHandle& handle);

    unsigned accType_ = 0;
    bool showAdd_ = false;
    ItemClickHandle addItemClickHandle_;
    ItemClickHandle moreMesItemClickHandle_;
    std::shared_ptr<kit::Label> titleL_;
    std::shared_ptr<kit::Button> addBtn_;
    std::shared_ptr<kit::View> lineV_;
};
