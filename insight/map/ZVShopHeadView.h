#pragma once

#include "foundation/ui/ZVBaseView.h"

#include <functional>
#include <memory>

namespace kit {
class Button;
class ImageView;
class Label;
}  // namespace kit
class ZVShopDetailModel;

// The header of a shop's detail: a back button, the company name with the years of membership
// beside it, and the line with the join date, the visits and the renewals. Main thread only.
class ZVShopHeadView : public ZVBaseView {
public:
    static constexpr double kNameX = 44;
    static constexpr double kNameHeight = 22;
    static constexpr const char* kNameColor = "#44C0FE";
    static constexpr const char* kLineColor = "#83a1bf";
    static constexpr const char* kVipImageName = "point_vip";
    static constexpr long kBackButtonTag = 701;

    static std::shared_ptr<ZVShopHeadView> init();

    const std::shared_ptr<ZVShopDetailModel>& detailModel() const { return detailModel_; }
    // Fills the header; the company name is trimmed, also in the detail itself.
    void setDetailModel(std::shared_ptr<ZVShopDetailModel> detail);
    void setGoBack(std::function<void()> goBack) { goBack_ = std::move(goBack); }
    int userType() const { return userType_; }
    // Non-members only (2) hides the years of membership.
    void setUserType(int userType);
    void backBtn();

    kit::Label& corpNameLbl() const { return *corpNameLbl_; }
    kit::Label& vipYearsLbl() const { return *vipYearsLbl_; }
    kit::ImageView& vipYearImg() const { return *vipYearImg_; }
    kit::Label& contentLbl() const { return *contentLbl_; }
    kit::Button& backButton() const { return *backButton_; }
    // The width given to the company name.
    double corpLblW() const { return corpLblW_; }

    void layoutSubviews() override;

private:
    void awakeFromNib();

    std::shared_ptr<kit::Label> corpNameLbl_;
    std::shared_ptr<kit::Label> vipYearsLbl_;
    std::shared_ptr<kit::ImageView> vipYearImg_;
    std::shared_ptr<kit::Label> contentLbl_;
    std::shared_ptr<kit::Button> backButton_;
    std::shared_ptr<ZVShopDetailModel> detailModel_;
    std::function<void()> goBack_;
    int userType_ = 0;
    double corpLblW_ = 0;
};
