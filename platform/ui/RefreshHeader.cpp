/*
 * Drives the header through Idle, Pulling and Refreshing from the offset and dragging of its
 * scroll view, and draws the matching arrow or ring. While dragging, the offset switches between
 * Idle and Pulling; letting go in Pulling calls beginRefreshing, which enlarges the top inset and
 * runs the action. The header stays Refreshing until endRefreshing is called. insetAdded_ records
 * how much of the inset is the header's own, so that just this part is taken back on ending or
 * detaching.
 */
#include "platform/ui/RefreshHeader.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <numbers>
#include <utility>

namespace kit {

RefreshHeader::RefreshHeader() : RefreshHeader(Action{}) {}

RefreshHeader::RefreshHeader(Action action) : RefreshComponent(kHeight) {
    setTitle("下拉可以刷新", RefreshState::Idle);
    setTitle("松开立即刷新", RefreshState::Pulling);
    setTitle("正在刷新数据中...", RefreshState::Refreshing);
    setRefreshingAction(std::move(action));
}

void RefreshHeader::place(ScrollView& scrollView) {
    // Lies directly above the content, from y = -54 to 0. Repeated on offset changes, so the width
    // follows the scroll view's.
    setFrame({0, -kHeight, scrollView.bounds().size.width, kHeight});
}

double RefreshHeader::pullingOffset(const ScrollView& scrollView) const {
    // The header's own share is left out, so the limit stays put while refreshing: with a top
    // inset of 20 it is -20 - 54 = -74, and with the inset grown to 74 it is still -74.
    return -(scrollView.contentInset().top - insetAdded_) - kHeight;
}

void RefreshHeader::attached(ScrollView& scrollView) {
    place(scrollView);
}

void RefreshHeader::detached(ScrollView& scrollView) {
    if (insetAdded_ != 0) {
        EdgeInsets insets = scrollView.contentInset();
        insets.top -= insetAdded_;
        insetAdded_ = 0;
        scrollView.setContentInset(insets);
    }
}

void RefreshHeader::offsetDidChange(ScrollView& scrollView, Point, Point now) {
    place(scrollView);
    if (isHidden() || isRefreshing() || !scrollView.isDragging()) {
        return;
    }
    // Strictly beyond: at a limit of -74, an offset of exactly -74 is not yet Pulling.
    const bool beyond = now.y < pullingOffset(scrollView);
    if (state() == RefreshState::Idle && beyond) {
        setState(RefreshState::Pulling);
    } else if (state() == RefreshState::Pulling && !beyond) {
        setState(RefreshState::Idle);
    }
}

void RefreshHeader::draggingDidChange(ScrollView&, bool dragging) {
    // A pull moved back below the limit before letting go is Idle again and does not refresh.
    if (!dragging && state() == RefreshState::Pulling && !isHidden()) {
        beginRefreshing();
    }
}

void RefreshHeader::beginRefreshing() {
    if (isRefreshing()) {
        return;
    }
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    // The state changes before the inset, so offset changes caused by the inset find the header
    // refreshing and leave the state alone.
    setState(RefreshState::Refreshing);
    if (ScrollView* const scroll = scrollView()) {
        EdgeInsets insets = scroll->contentInset();
        insets.top += kHeight;
        insetAdded_ = kHeight;
        scroll->setContentInset(insets);
        // After a pull the bounce brings the header into view; from code it scrolls there.
        if (!scroll->isDecelerating() && !scroll->isDragging()) {
            // With an original top inset of 20, insets.top is now 74, and the offset -74 shows the
            // whole header below those 20 points.
            scroll->setContentOffset({scroll->contentOffset().x, -insets.top}, true);
            scrollingIntoView_ = true;
        }
    }
    // Runs last, with the inset recorded, so an action that calls endRefreshing at once finds
    // everything it has to undo.
    runAction();
}

void RefreshHeader::endRefreshing() {
    if (!isRefreshing()) {
        return;
    }
    setState(RefreshState::Idle);
    const bool scrollingIntoView = std::exchange(scrollingIntoView_, false);
    ScrollView* const scroll = scrollView();
    // No inset to give back when refreshing began without a scroll view or the header was detached
    // meanwhile.
    if (!scroll || insetAdded_ == 0) {
        insetAdded_ = 0;
        return;
    }
    EdgeInsets insets = scroll->contentInset();
    insets.top -= insetAdded_;
    insetAdded_ = 0;
    scroll->setContentInset(insets);
    // The scroll that brings the header into view may still be on its way there: it stops, and
    // what it has shown of the header goes.
    const Point offset = scroll->contentOffset();
    // Moving without decelerating tells the scroll started by beginRefreshing from the user's own
    // momentum, which is left to run.
    const bool stillScrolling = scrollingIntoView && scroll->isMoving() && !scroll->isDecelerating();
    if (!scroll->isDragging() && (offset.y < -insets.top || stillScrolling)) {
        // With the inset back at 20, an offset of -74 scrolls to -20. If the scroll had only
        // reached -10, the target is -10, so it stops there instead of going on to the header.
        scroll->setContentOffset({offset.x, std::max(offset.y, -insets.top)}, true);
    }
}

void RefreshHeader::layoutSubviews() {
    const Rect b = bounds();
    stateLabel().setFrame({b.origin.x + 40, b.origin.y, std::max(b.size.width - 80, 0.0), b.size.height});
}

void RefreshHeader::draw(GraphicsContext& context, const Rect&) {
    // An arrow left of the text: down while idle, up once a release would refresh; a ring while
    // refreshing.
    const Rect b = bounds();
    const Point c{b.midX() - 80, b.midY()};
    context.setStrokeColor(Color::withWhite(0.45));
    context.setLineWidth(2);
    if (isRefreshing()) {
        context.strokePath(Path::arc(c, 8, 0, 1.5 * std::numbers::pi, false));
        return;
    }
    // The sign mirrors the arrow about its centre: with 1 the tip is at c.y + 10 and its barbs end
    // at c.y + 4; with -1 they are at c.y - 10 and c.y - 4.
    const double dir = state() == RefreshState::Pulling ? -1 : 1;
    Path arrow;
    arrow.moveTo({c.x, c.y - 10 * dir});
    arrow.lineTo({c.x, c.y + 10 * dir});
    arrow.moveTo({c.x - 6, c.y + 4 * dir});
    arrow.lineTo({c.x, c.y + 10 * dir});
    arrow.lineTo({c.x + 6, c.y + 4 * dir});
    context.strokePath(arrow);
}

}  // namespace kit
