#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {
class Button;
class ScrollView;
}  // namespace kit

// The title bar of the qualification check's pager: one tab per page across the screen width (a
// fifth of it each beyond five tabs, then the bar scrolls), the selected tab underlined. Tab
// numbers count from 1 and are the buttons' tags. Each tap and each selection by number records
// the tab's event. Main thread only.
class ZVSegmentView : public kit::View {
public:
    using ClickBlock = std::function<void(std::int64_t)>;

    static constexpr int kMaxVisibleTabs = 5;
    static constexpr double kLineHeight = 2;

    ZVSegmentView(const kit::Rect& frame, std::vector<std::string> titles, ClickBlock block);

    // The event a tab records, empty for tabs beyond the third.
    static std::string eventForTab(std::int64_t tab);

    const std::vector<std::string>& titles() const { return titles_; }
    const std::vector<std::shared_ptr<kit::Button>>& btns() const { return btns_; }
    const std::shared_ptr<kit::Button>& titleBtn() const { return titleBtn_; }
    std::int64_t defaultIndex() const { return defaultIndex_; }
    double btnW() const { return btnW_; }
    const std::shared_ptr<kit::ScrollView>& bgScrollView() const { return bgScrollView_; }
    const std::shared_ptr<kit::View>& selectLine() const { return selectLine_; }

    void setDefaultIndex(std::int64_t index);
    void updateView();
    void btnClick(kit::Button& button);
    void setTitleFont(const kit::Font& font);
    void setTitleNomalColor(const kit::Color& color);
    void setTitleSelectColor(const kit::Color& color);

private:
    kit::Rect lineFrameUnder(const kit::Button& button) const;

    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<kit::Button>> btns_;
    std::shared_ptr<kit::Button> titleBtn_;
    std::int64_t defaultIndex_ = 1;
    double btnW_ = 0;
    std::shared_ptr<kit::ScrollView> bgScrollView_;
    std::shared_ptr<kit::View> selectLine_;
    kit::Font titleFont_;
    kit::Color titleNomalColor_;
    kit::Color titleSelectColor_;
    ClickBlock block_;
};
