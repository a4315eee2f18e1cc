#pragma once

#include "crm/ZVRepoListModel.h"
#include "crm/ZVRepoListVipModel.h"
#include "foundation/ui/ZVBaseTableViewCell.h"

#include <memory>

namespace kit {
class Label;
}

// The 64-pt row of a pool list. First line: the customer in black followed by " （stage）" in
// #44C0FE, or for a key customer its name (company or contact by type) followed by " （0）".
// Second line: the name at the left, the time at the right; a long time narrows the name.
class ZVRepoListViewCell : public ZVBaseTableViewCell {
public:
    static constexpr const char* kClassName = "ZVRepoListViewCell";
    static constexpr const char* kAccentColor = "44c0fe";
    static constexpr const char* kDetailColor = "0xaaaaaa";
    static constexpr double kRowHeight = 64;

    using ZVBaseTableViewCell::ZVBaseTableViewCell;

    void setListM(std::shared_ptr<ZVRepoListModel> listM);
    void setListVipM(std::shared_ptr<ZVRepoListVipModel> listVipM);
    const std::shared_ptr<ZVRepoListModel>& listM() const { return listM_; }
    const std::shared_ptr<ZVRepoListVipModel>& listVipM() const { return listVipM_; }

    kit::Label& titleL();
    kit::Label& timeL();
    kit::Label& detailNameL();

    void layoutSubviews() override;

private:
    // The name in black, then the bracketed text in the accent colour.
    void setTitle(const std::string& name, const std::string& bracketed);

    std::shared_ptr<ZVRepoListModel> listM_;
    std::shared_ptr<ZVRepoListVipModel> listVipM_;
    std::shared_ptr<kit::Label> titleL_;
    std::shared_ptr<kit::Label> timeL_;
    std::shared_ptr<kit::Label> detailNameL_;
};
