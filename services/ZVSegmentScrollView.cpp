/*
 * Builds the pager in two steps and then keeps its title bar and its pages together. A tapped tab
 * goes through showTab to the scroll view's offset. A settled swipe goes through
 * scrollViewDidEndDecelerating to the bar's setDefaultIndex, which does not call the tab block, so
 * a swipe does not come back as a jump. Tabs count from 1, page positions from 0.
 */
#include "services/ZVSegmentScrollView.h"

#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "services/ZVSegmentView.h"

#include <cmath>

ZVSegmentScrollView::ZVSegmentScrollView(const kit::Rect& frame) : kit::View(frame) {}

std::shared_ptr<ZVSegmentScrollView> ZVSegmentScrollView::make(
    const kit::Rect& frame, std::vector<std::string> titleArray,
    const std::vector<std::shared_ptr<kit::View>>& contentViewArray) {
    // build calls shared_from_this, which throws until a shared_ptr owns the object, so it cannot
    // run inside the constructor.
    auto pager = std::make_shared<ZVSegmentScrollView>(frame);
    pager->build(std::move(titleArray), contentViewArray);
    return pager;
}

void ZVSegmentScrollView::build(std::vector<std::string> titles, const std::vector<std::shared_ptr<kit::View>>& pages) {
    const double w = kit::Screen::mainScreen().bounds().size.width;
    const double h = frame().size.height;
    // Counted here because titles is moved into the bar below.
    count_ = static_cast<std::int64_t>(titles.size());

    bgScrollView_ = std::make_shared<kit::ScrollView>(kit::Rect{0, 0, w, h});
    bgScrollView_->setContentSize({w * static_cast<double>(count_), h});
    bgScrollView_->setBackgroundColor(kit::Color::white());
    bgScrollView_->setShowsVerticalScrollIndicator(false);
    bgScrollView_->setShowsHorizontalScrollIndicator(false);
    bgScrollView_->setBounces(false);
    bgScrollView_->setPagingEnabled(true);
    bgScrollView_->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(
        std::static_pointer_cast<ZVSegmentScrollView>(shared_from_this())));
    addSubview(bgScrollView_);

    // The pager owns the bar and the bar keeps this block, so a strong pointer would form a cycle
    // and neither would be freed.
    const std::weak_ptr<ZVSegmentScrollView> weak = std::static_pointer_cast<ZVSegmentScrollView>(shared_from_this());
    segmentToolView_ = std::make_shared<ZVSegmentView>(kit::Rect{0, 0, w, kBarHeight}, std::move(titles),
                                                       [weak](std::int64_t tab) {
                                                           if (const auto pager = weak.lock()) pager->showTab(tab);
                                                       });
    addSubview(segmentToolView_);

    for (std::size_t i = 0; i < pages.size(); ++i) {
        // On a screen 320 wide the third page starts at x 640, just under the bar.
        pages[i]->setFrame({static_cast<double>(i) * w, kBarHeight, w, h - kBarHeight});
        bgScrollView_->addSubview(pages[i]);
    }
}

void ZVSegmentScrollView::showTab(std::int64_t tab) {
    kit::Log::line(kit::format("-----%ld", static_cast<long>(tab)));
    endEditing(true);
    const double w = kit::Screen::mainScreen().bounds().size.width;
    bgScrollView_->setContentOffset({static_cast<double>(tab - 1) * w, 0});
}

void ZVSegmentScrollView::scrollViewDidEndDecelerating(kit::ScrollView& scrollView) {
    endEditing(true);
    const double w = kit::Screen::mainScreen().bounds().size.width;
    // The inverse of showTab: at width 320 an offset of 640 gives floor(2) + 1, tab 3.
    segmentToolView_->setDefaultIndex(static_cast<std::int64_t>(std::floor(scrollView.contentOffset().x / w)) + 1);
}
