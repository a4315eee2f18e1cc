#pragma once

#include "foundation/ui/UIColor+ZV.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/ui/Label.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "selection/ZVTopBarSubView.h"
#include "selection/ZVTopBarView.h"
#include "selection/ZVTopBarViewDelegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zova::test {

// An owner screen that writes what its bar tells it into a shared log, named by the screen.
class RecordingTopBarOwner : public ZVTopBarViewDelegate {
public:
    RecordingTopBarOwner(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void topBarViewTitleClick() override { log_.push_back(name_ + " click"); }
    void topBarViewTitleFilter() override { log_.push_back(name_ + " filter"); }
    void topBarViewDidSelectedLastitem() override { log_.push_back(name_ + " last"); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// The settings an owner screen gives its bar.
struct TopBarSettings {
    std::int64_t alignment = 1;
    std::int32_t cityDepth = 1;
    std::int32_t cateDepth = 1;
    bool isAround = false;
};

// A screen that embeds a filter bar as the data-trends and price screens do: a window of
// 375 x 667, a content container under a 64-pt navigation area, the bar pinned to the container's
// top, left and right with height 50 over a white content view, and a finger on the window.
class TopBarHostScreen {
public:
    TopBarHostScreen(const kit::Clock& clock, kit::RunLoop& loop, std::vector<std::string>& log,
                     const TopBarSettings& settings, std::string name = "owner")
        : loop_(loop), finger_(*window_, clock), owner_(std::make_shared<RecordingTopBarOwner>(std::move(name), log)) {
        window_->setBackgroundColor(kit::Color::white());
        window_->makeKeyAndVisible();
        auto navigation = std::make_shared<kit::View>(kit::Rect{0, 0, 375, 64});
        navigation->setBackgroundColor(ZV::colorWithHexString("#44C0FE"));
        window_->addSubview(navigation);
        container_->setBackgroundColor(ZV::colorWithHexString("#F2F4F7"));
        window_->addSubview(container_);

        bar_ = ZVTopBarView::init();
        bar_->setDelegate(owner_);
        bar_->setTopBarAlignment(settings.alignment);
        bar_->setHideDate(true);
        bar_->setCityDepth(settings.cityDepth);
        bar_->setCateDepth(settings.cateDepth);
        if (settings.isAround) bar_->setIsAround(true);
        container_->addSubview(bar_);
        kit::LayoutConstraint::activateConstraints({
            bar_->topAnchor().constraintEqualToAnchor(container_->topAnchor()),
            bar_->leftAnchor().constraintEqualToAnchor(container_->leftAnchor()),
            bar_->rightAnchor().constraintEqualToAnchor(container_->rightAnchor()),
            bar_->heightAnchor().constraintEqualToConstant(ZVTopBarView::kStripHeight),
        });
        window_->layoutIfNeeded();
    }

    const std::shared_ptr<ZVTopBarView>& bar() const { return bar_; }
    const std::shared_ptr<kit::View>& container() const { return container_; }
    const std::shared_ptr<kit::Window>& window() const { return window_; }

    // A tap at a point of the window, as a finger makes it.
    void tapAt(kit::Point point) {
        window_->layoutIfNeeded();
        finger_.press(point);
        finger_.release(point);
        loop_.runUntilIdle();
    }

    // A tap on the middle of a view.
    void tap(const kit::View& view) {
        window_->layoutIfNeeded();
        const kit::Rect frame = view.convertRectToView(view.bounds(), window_.get());
        tapAt({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
    }

    void tapTitle(long tag) { tap(*bar_->btnArray().at(static_cast<std::size_t>(tag - ZVTopBarView::kCityTag))); }

    // A tap on a row of a table, scrolled into view first.
    void tapRow(kit::TableView& table, kit::IndexPath indexPath) {
        window_->layoutIfNeeded();
        table.scrollToRowAtIndexPath(indexPath, kit::TableViewScrollPosition::Top, false);
        table.layoutIfNeeded();
        const auto cell = table.cellForRowAtIndexPath(indexPath);
        ASSERT_TRUE(cell) << "row " << indexPath.section << "," << indexPath.row << " is not shown";
        tap(*cell);
    }

    // The text of a row's cell.
    static std::string rowText(kit::TableView& table, kit::IndexPath indexPath) {
        table.layoutIfNeeded();
        const auto cell = table.cellForRowAtIndexPath(indexPath);
        return cell ? cell->textLabel().text() : std::string("(not shown)");
    }

private:
    kit::RunLoop& loop_;
    std::shared_ptr<kit::Window> window_ = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    std::shared_ptr<kit::View> container_ = std::make_shared<kit::View>(kit::Rect{0, 64, 375, 603});
    kit::PointerInput finger_;
    std::shared_ptr<RecordingTopBarOwner> owner_;
    std::shared_ptr<ZVTopBarView> bar_;
};

}  // namespace zova::test
