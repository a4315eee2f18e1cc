#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {
class Button;
}

// The sort bar above a pool list: equal-width titles with an underline that slides (0.3 s) under
// the chosen one. The handle hears the 0-based index of a newly chosen title; choosing the title
// already chosen does nothing. The first title is the chosen one from the start without being
// drawn as selected, so the first clickDefault() selects it and calls the handle. Main thread only.
class ZVRepoListFilterView : public kit::View {
public:
    using ItemClickHandle = std::function<void(ZVRepoListFilterView& view, long index)>;

    static constexpr const char* kNormalColor = "8b8b8b";
    static constexpr const char* kSelectedColor = "83a1bf";
    static constexpr double kTitleFontSize = 16;
    static constexpr double kLineHeight = 2;
    static constexpr double kLineBottomGap = 3;
    static constexpr double kAnimationDuration = 0.3;

    ZVRepoListFilterView();

    void setupItemClickHandle(ItemClickHandle handle) { itemClickHandle_ = std::move(handle); }
    // Builds one button per title, tagged by position from 1; call once, before showing.
    void setTitles(std::vector<std::string> titles);
    const std::vector<std::string>& titles() const { return titles_; }
    // A tap on the first title, when there is one.
    void clickDefault();
    void btnClick(kit::Button* button);

    const std::vector<std::shared_ptr<kit::Button>>& buttons() const { return buttons_; }
    kit::Button* selectedBtn() const { return selectedBtn_.lock().get(); }
    // The underline; null until the first layout with titles.
    const std::shared_ptr<kit::View>& lineV() const { return lineV_; }

    void layoutSubviews() override;

private:
    // The underline's frame under the chosen title.
    kit::Rect lineFrame() const;

    ItemClickHandle itemClickHandle_;
    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<kit::Button>> buttons_;
    std::weak_ptr<kit::Button> selectedBtn_;
    std::shared_ptr<kit::View> lineV_;
    kit::Font font_ = kit::Font::systemFont(kTitleFontSize);
};
