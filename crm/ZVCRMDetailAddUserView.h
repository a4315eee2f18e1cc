#pragma once

#include "platform/graphics/Rect.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {
class Button;
class Label;
class TextField;
}  // namespace kit

// The pop-up that takes the account name of a user to add to an opportunity or key customer: a
// dimmed backdrop, a white card with the site choice (the operator's own site, chosen on every
// show; the second site's button stays hidden), the name field, which takes the keyboard when the
// pop-up is shown, and cancel and confirm. Confirm hands (pop-up, own site chosen, name) to the
// callback and leaves the pop-up open; the caller dismisses it. Main thread only.
class ZVCRMDetailAddUserView : public kit::View {
public:
    static constexpr const char* kClassName = "ZVCRMDetailAddUserView";
    static constexpr const char* kSelectedImage = "zv_crm_enterpriseType_hl";
    static constexpr const char* kNormalImage = "zv_crm_enterpriseType_nor";
    static constexpr double kCardSideMargin = 30;
    static constexpr double kTitleHeight = 44;
    static constexpr double kButtonHeight = 44;
    static constexpr double kDismissDuration = 0.1;

    using AddItemClickHandle = std::function<void(ZVCRMDetailAddUserView& view, bool isZova, const std::string& name)>;

    // The sizes that depend on the screen.
    struct Geometry {
        double contentVH;
        double contentTopMargin;
        double platformLeftMargin;
        double nameLeftMargin;
        double userTFRightMargin;
        double tarvoImageRightInset;
        double zovaImageRightInset;
    };
    static Geometry geometryFor(const kit::Rect& screenBounds);

    // A new pop-up laid out for the main screen.
    static std::shared_ptr<ZVCRMDetailAddUserView> userView();

    // Adds the pop-up to the view (the key window when null) with that view's bounds.
    void showInView(kit::View* view);
    // Fades out over 0.1 s, then ends editing and removes the pop-up; an animation that does not
    // finish removes nothing.
    void dismiss();
    void setAddItemClickHandle(AddItemClickHandle handle) { addItemClickHandle_ = std::move(handle); }

    void zovaBtnClick(kit::Button& button);
    void tarvoBtnClick(kit::Button& button);
    void cancelBtnClick(kit::Button& button);
    void addBtnClick(kit::Button& button);

    const Geometry& geometry() const { return geometry_; }
    kit::View& bgView() const { return *bgView_; }
    kit::View& contentV() const { return *contentV_; }
    kit::Label& titleL() const { return *titleL_; }
    kit::Button& zovaBtn() const { return *zovaBtn_; }
    kit::Button& tarvoBtn() const { return *tarvoBtn_; }
    kit::TextField& nameTF() const { return *nameTF_; }
    kit::Button& cancelBtn() const { return *cancelBtn_; }
    kit::Button& sureBtn() const { return *sureBtn_; }

    void willMoveToSuperview(kit::View* newSuperview) override;
    void didMoveToSuperview() override;
    void layoutSubviews() override;

private:
    ZVCRMDetailAddUserView() = default;
    void build();
    std::shared_ptr<kit::Button> makeButton(const std::string& title, void (ZVCRMDetailAddUserView::*action)(kit::Button&));
    static void chooseSite(kit::Button& chosen, kit::Button& other);

    Geometry geometry_{};
    AddItemClickHandle addItemClickHandle_;
    std::shared_ptr<kit::View> bgView_;
    std::shared_ptr<kit::View> contentV_;
    std::shared_ptr<kit::Label> titleL_;
    std::shared_ptr<kit::Label> platformL_;
    std::shared_ptr<kit::Label> nameL_;
    std::shared_ptr<kit::Button> zovaBtn_;
    std::shared_ptr<kit::Button> tarvoBtn_;
    std::shared_ptr<kit::TextField> nameTF_;
    std::shared_ptr<kit::View> lineV_;
    std::shared_ptr<kit::View> line2V_;
    std::shared_ptr<kit::Button> cancelBtn_;
    std::shared_ptr<kit::Button> sureBtn_;
};
