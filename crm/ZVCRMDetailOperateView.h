#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace kit {
class Button;
}

// The action bar under an opportunity's detail: type 0 "释放" alone, 1 "绑定" alone, 2 "转至私有库"
// and "释放" side by side with 2 points at each side and 4 between. Only the buttons of the type
// are ever made. Each button runs its handle. Main thread only.
class ZVCRMDetailOperateView : public kit::View {
public:
    static constexpr const char* kReleaseTitle = "释放";
    static constexpr const char* kBindingTitle = "绑定";
    static constexpr const char* kTransTitle = "转至私有库";
    static constexpr const char* kButtonColor = "44c0fe";

    using ItemClickHandle = std::function<void()>;

    kit::Button& releaseBtn();
    kit::Button& bindingBtn();
    kit::Button& transBtn();
    // The buttons made so far, for tests.
    kit::Button* existingReleaseBtn() const { return releaseBtn_.get(); }
    kit::Button* existingBindingBtn() const { return bindingBtn_.get(); }
    kit::Button* existingTransBtn() const { return transBtn_.get(); }

    unsigned type() const { return type_; }
    void setType(unsigned type);

    void setReleaseItemClickHandle(ItemClickHandle handle) { releaseItemClickHandle_ = std::move(handle); }
    void setBindingItemClickHandle(ItemClickHandle handle) { bindingItemClickHandle_ = std::move(handle); }
    void setTransItemClickHandle(ItemClickHandle handle) { transItemClickHandle_ = std::move(handle); }

    void releaseBtnClick();
    void bindingBtnClick();
    void transBtnClick();

    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Button> makeButton(const char* title, void (ZVCRMDetailOperateView::*action)());

    unsigned type_ = 0;
    ItemClickHandle releaseItemClickHandle_;
    ItemClickHandle bindingItemClickHandle_;
    ItemClickHandle transItemClickHandle_;
    std::shared_ptr<kit::Button> releaseBtn_;
    std::shared_ptr<kit::Button> bindingBtn_;
    std::shared_ptr<kit::Button> transBtn_;
};
