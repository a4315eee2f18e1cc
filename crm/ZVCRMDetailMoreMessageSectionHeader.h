#pragma once

#include "foundation/ui/ZVBaseTableHeaderFooterView.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {
class Button;
class Label;
}  // namespace kit

// The header of a more-info section: its title, and an arrow at the right that turns a half turn
// over 0.2 s when the section opens and back when it closes. A tap anywhere on the header runs its
// handle. A one-pixel black line as wide as the screen runs along the bottom. Main thread only.
class ZVCRMDetailMoreMessageSectionHeader : public ZVBaseTableHeaderFooterView {
public:
    static constexpr const char* kClassName = "ZVCRMDetailMoreMessageSectionHeader";
    static constexpr const char* kArrowImageName = "zv_crm_showMes";
    static constexpr double kArrowDuration = 0.2;

    using ItemClickHandle = std::function<void(ZVCRMDetailMoreMessageSectionHeader& header)>;

    explicit ZVCRMDetailMoreMessageSectionHeader(std::string reuseIdentifier = {});

    kit::Label& titleL();
    kit::Button& expandBtn();
    kit::View& lineV();

    long section() const { return section_; }
    void setSection(long section) { section_ = section; }
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    bool expand() const { return expand_; }
    void setExpand(bool expand);
    void setupItemClickHandle(ItemClickHandle handle) { itemClickHandle_ = std::move(handle); }

    void expandBtnClick();
    void layoutSubviews() override;

private:
    long section_ = 0;
    std::string title_;
    bool expand_ = false;
    ItemClickHandle itemClickHandle_;
    std::shared_ptr<kit::Label> titleL_;
    std::shared_ptr<kit::Button> expandBtn_;
    std::shared_ptr<kit::View> lineV_;
};
