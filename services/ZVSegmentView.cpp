/*
 * Draws a row of tab buttons in a horizontal scroll view and moves a line under the selected one.
 * Selection has two ways in: btnClick, for a touch, tells the owner through the block and animates
 * the line and the bar, while setDefaultIndex, for the owner, redraws through updateView without
 * calling the block. Both record the tab's event and both leave defaultIndex_, titleBtn_ and the
 * buttons' selected flags in agreement when the tab has a button.
 */
#include "services/ZVSegmentView.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/ui/UIColor+ZV.h"
#include "platform/layers/Layer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace {
constexpr const char* kSegmentNormalHex = "#224150";
constexpr const char* kSegmentSelectedHex = "#3E7793";
}  // namespace

ZVSegmentView::ZVSegmentView(const kit::Rect& frame, std::vector<std::string> titles, ClickBlock block)
    : kit::View(frame),
      titles_(std::move(titles)),
      titleFont_(kit::Font::systemFont(15)),
      titleNomalColor_(kit::Color::black()),
      titleSelectColor_(1.0, 92.0 / 255, 79.0 / 255, 1.0),
      block_(std::move(block)) {
    const double screenWidth = kit::Screen::mainScreen().bounds().size.width;
    const double h = frame.size.height;
    layer().setShadowColor(kit::Color::black());
    layer().setShadowOffset({2, 2});
    layer().setShadowRadius(2);
    layer().setShadowOpacity(0.2);

    const auto count = static_cast<int>(titles_.size());
    // Three tabs on a width of 320 get 106.67 each; seven get 64 each, and the content is then 448
    // wide and scrolls. The lower bound of 1 avoids a division by zero when there are no titles.
    btnW_ = screenWidth / std::max(1, std::min(count, kMaxVisibleTabs));

    bgScrollView_ = std::make_shared<kit::ScrollView>(kit::Rect{0, 0, screenWidth, h});
    bgScrollView_->setBackgroundColor(kit::Color::black());
    bgScrollView_->setShowsHorizontalScrollIndicator(false);
    bgScrollView_->setContentSize({btnW_ * count, h});
    addSubview(bgScrollView_);

    selectLine_ = std::make_shared<kit::View>(kit::Rect{0, h - kLineHeight, btnW_, kLineHeight});
    selectLine_->setBackgroundColor(ZV::colorWithHexString(kSegmentSelectedHex));
    bgScrollView_->addSubview(selectLine_);

    for (int i = 0; i < count; ++i) {
        auto button = std::make_shared<kit::Button>(kit::ButtonType::Custom,
                                                    kit::Rect{i * btnW_, 0, btnW_, h - kLineHeight});
        button->setTag(i + 1);
        button->setTitle(titles_[static_cast<std::size_t>(i)], kit::ControlState::Normal);
        button->setTitleColor(ZV::colorWithHexString(kSegmentNormalHex), kit::ControlState::Normal);
        button->setTitleColor(ZV::colorWithHexString(kSegmentSelectedHex), kit::ControlState::Selected);
        button->setBackgroundColor(kit::Color::black());
        button->titleLabel().setFont(titleFont_);
        // The view owns its buttons, so capturing a shared pointer to the view would make a cycle.
        // The raw pointer holds good as long as the view lives.
        button->addTarget(
            [this](kit::Control& sender) { btnClick(static_cast<kit::Button&>(sender)); },
            kit::ControlEvents::TouchDown);
        bgScrollView_->addSubview(button);
        btns_.push_back(button);
    }
    // The first tab starts selected to match defaultIndex_, which starts at 1. No event is
    // recorded and the block is not called for it.
    if (!btns_.empty()) {
        titleBtn_ = btns_.front();
        titleBtn_->setSelected(true);
    }
}

std::string ZVSegmentView::eventForTab(std::int64_t tab) {
    switch (tab) {
        case 1: return "btn_click_arbitration_arbitration";
        case 2: return "btn_click_arbitration_idCard";
        case 3: return "btn_click_arbitration_otherCard";
        default: return {};
    }
}

namespace {
void recordSegmentTab(std::int64_t tab) {
    // An empty name means the tab has no event, so nothing is recorded.
    if (auto event = ZVSegmentView::eventForTab(tab); !event.empty()) ZVAnalytics::doEvent(std::move(event));
}
}  // namespace

// The button and the line share the scroll view as parent, so the button's x and width serve
// unchanged. In a bar 44 high the line lies at y 42.
kit::Rect ZVSegmentView::lineFrameUnder(const kit::Button& button) const {
    const kit::Rect frame = button.frame();
    return {frame.origin.x, bounds().size.height - kLineHeight, frame.size.width, kLineHeight};
}

void ZVSegmentView::btnClick(kit::Button& button) {
    const std::int64_t tab = button.tag();
    recordSegmentTab(tab);
    // Recording and the block come before the check below, so a tap on the tab already selected
    // still counts and still shows its page.
    if (block_) block_(tab);
    if (tab == defaultIndex_) return;
    if (titleBtn_) titleBtn_->setSelected(false);
    // The sender arrives as a reference; the loop finds the shared pointer that titleBtn_ has to
    // hold.
    for (const auto& candidate : btns_) {
        if (candidate.get() == &button) titleBtn_ = candidate;
    }
    button.setSelected(true);
    defaultIndex_ = tab;
    const double screenWidth = kit::Screen::mainScreen().bounds().size.width;
    const double maxOffset = std::max(0.0, bgScrollView_->contentSize().width - screenWidth);
    // Keeps two tabs visible to the left of the tapped one where the ends allow it. With seven
    // tabs of 64 on a width of 320 the limit is 128: tab 4 gives 192 - 128 = 64, tab 6 gives 192
    // and is cut to 128, tab 1 gives -128 and becomes 0.
    const double offset = std::clamp(button.frame().origin.x - 2 * btnW_, 0.0, maxOffset);
    const kit::Rect line = lineFrameUnder(button);
    // Copies of the pointers let the animation block work without the view itself.
    const auto scroll = bgScrollView_;
    const auto selectLine = selectLine_;
    kit::View::animateWithDuration(0.2, [scroll, selectLine, offset, line] {
        scroll->setContentOffset({offset, 0});
        selectLine->setFrame(line);
    });
}

void ZVSegmentView::setDefaultIndex(std::int64_t index) {
    defaultIndex_ = index;
    recordSegmentTab(index);
    updateView();
}

void ZVSegmentView::updateView() {
    selectLine_->setBackgroundColor(ZV::colorWithHexString(kSegmentSelectedHex));
    for (const auto& button : btns_) {
        button->setTitleColor(ZV::colorWithHexString(kSegmentNormalHex), kit::ControlState::Normal);
        button->setTitleColor(ZV::colorWithHexString(kSegmentSelectedHex), kit::ControlState::Selected);
        button->titleLabel().setFont(titleFont_);
        const bool selected = button->tag() == defaultIndex_;
        button->setSelected(selected);
        // If no button carries defaultIndex_, every button ends up unselected while the line and
        // titleBtn_ stay as they were.
        if (selected) {
            titleBtn_ = button;
            selectLine_->setFrame(lineFrameUnder(*button));
        }
    }
}

void ZVSegmentView::setTitleFont(const kit::Font& font) {
    titleFont_ = font;
    updateView();
}

void ZVSegmentView::setTitleNomalColor(const kit::Color& color) {
    titleNomalColor_ = color;
    updateView();
}

void ZVSegmentView::setTitleSelectColor(const kit::Color& color) {
    titleSelectColor_ = color;
    updateView();
}
