#pragma once

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit {
class ScrollView;
}

class ZVSegmentView;

// The qualification check's pager: its pages side by side in a horizontally paging scroll view
// under a 44-point title bar. A tab jumps to its page; a swipe that settles on a page selects its
// tab. Widths follow the main screen. Made with make(); main thread only.
class ZVSegmentScrollView : public kit::View, public kit::ScrollViewDelegate {
public:
    static constexpr double kBarHeight = 44;

    // The titles and pages have the same length, at least one.
    static std::shared_ptr<ZVSegmentScrollView> make(const kit::Rect& frame, std::vector<std::string> titleArray,
                                                     const std::vector<std::shared_ptr<kit::View>>& contentViewArray);

    const std::shared_ptr<kit::ScrollView>& bgScrollView() const { return bgScrollView_; }
    const std::shared_ptr<ZVSegmentView>& segmentToolView() const { return segmentToolView_; }
    std::int64_t count() const { return count_; }

    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;

    explicit ZVSegmentScrollView(const kit::Rect& frame);

private:
    void build(std::vector<std::string> titles, const std::vector<std::shared_ptr<kit::View>>& pages);
    void showTab(std::int64_t tab);

    std::shared_ptr<kit::ScrollView> bgScrollView_;
    std::shared_ptr<ZVSegmentView> segmentToolView_;
    std::int64_t count_ = 0;
};
