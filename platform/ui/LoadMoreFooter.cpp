/*
 * Keeps a load-more footer under a scroll view's content and decides when loading starts. The
 * scroll view callbacks place the footer, match the bottom inset to its visibility and then test
 * whether the user has reached it; a tap is the other way in. Each of these starts goes through
 * mayStart and then beginRefreshing, which sets the state before running the action. insetAdded_
 * records the footer's own share of the inset, so the rest of the inset is left alone.
 */
#include "platform/ui/LoadMoreFooter.h"

#include "platform/ui/ScrollView.h"

namespace kit {

LoadMoreFooter::LoadMoreFooter() : LoadMoreFooter(Action{}) {}

LoadMoreFooter::LoadMoreFooter(Action action) : RefreshComponent(kHeight) {
    setTitle("点击或上拉加载更多", RefreshState::Idle);
    setTitle("点击或上拉加载更多", RefreshState::Pulling);
    setTitle("正在加载更多的数据...", RefreshState::Refreshing);
    setTitle("已经全部加载完毕", RefreshState::NoMoreData);
    setRefreshingAction(std::move(action));
}

void LoadMoreFooter::place(ScrollView& scrollView) {
    setFrame({0, scrollView.contentSize().height, scrollView.bounds().size.width, kHeight});
}

void LoadMoreFooter::syncInset(ScrollView& scrollView) {
    const double wanted = isHidden() ? 0 : kHeight;
    if (wanted == insetAdded_) {
        return;
    }
    EdgeInsets insets = scrollView.contentInset();
    // Only the difference is applied: with a bottom inset of 10, showing gives 54 and hiding gives
    // 10 again.
    insets.bottom += wanted - insetAdded_;
    // Recorded before the inset is set, so a nested call during setContentInset finds nothing left
    // to add.
    insetAdded_ = wanted;
    scrollView.setContentInset(insets);
}

void LoadMoreFooter::setHidden(bool hidden) {
    View::setHidden(hidden);
    if (ScrollView* const scroll = scrollView()) {
        syncInset(*scroll);
    }
}

void LoadMoreFooter::setAutomaticallyHidden(bool hidden) {
    automaticallyHidden_ = hidden;
    if (ScrollView* const scroll = scrollView()) {
        dataDidReload(*scroll);
    }
}

void LoadMoreFooter::attached(ScrollView& scrollView) {
    place(scrollView);
    // Visibility is decided before the room is taken, so a footer hidden for lack of rows adds no
    // inset.
    dataDidReload(scrollView);
    syncInset(scrollView);
}

void LoadMoreFooter::detached(ScrollView& scrollView) {
    if (insetAdded_ != 0) {
        EdgeInsets insets = scrollView.contentInset();
        insets.bottom -= insetAdded_;
        insetAdded_ = 0;
        scrollView.setContentInset(insets);
    }
}

void LoadMoreFooter::contentSizeDidChange(ScrollView& scrollView) {
    place(scrollView);
}

void LoadMoreFooter::dataDidReload(ScrollView& scrollView) {
    if (!automaticallyHidden_) {
        return;
    }
    // Without a count the footer's visibility stays as it is.
    if (const auto count = scrollView.totalDataCount()) {
        setHidden(*count == 0);
    }
}

bool LoadMoreFooter::mayStart() const {
    return state() == RefreshState::Idle && !isHidden();
}

void LoadMoreFooter::offsetDidChange(ScrollView& scrollView, Point old, Point now) {
    place(scrollView);
    syncInset(scrollView);
    // Only an offset that increases can start loading; scrolling back up past the footer does not.
    if (!mayStart() || now.y <= old.y) {
        return;
    }
    const double visible = scrollView.bounds().size.height;
    const EdgeInsets& insets = scrollView.contentInset();
    const double content = scrollView.contentSize().height;
    if (insets.top + content <= visible) {
        return;  // short content starts on a drag's release instead
    }
    // The offset at which the footer is fully in view: content 1000, bottom inset 44 and a visible
    // height of 600 give 444.
    if (now.y >= content + insets.bottom - visible) {
        beginRefreshing();
    }
}

void LoadMoreFooter::draggingDidChange(ScrollView& scrollView, bool dragging) {
    syncInset(scrollView);
    if (dragging || !mayStart()) {
        return;
    }
    const double visible = scrollView.bounds().size.height;
    const EdgeInsets& insets = scrollView.contentInset();
    const double content = scrollView.contentSize().height;
    const double y = scrollView.contentOffset().y;
    const bool shortContent = insets.top + content <= visible;
    // Short content has no end to scroll to, so a release at any offset beyond the resting one,
    // -insets.top, counts as a pull up.
    if ((shortContent && y > -insets.top) || (!shortContent && y >= content + insets.bottom - visible)) {
        beginRefreshing();
    }
}

void LoadMoreFooter::beginRefreshing() {
    if (isRefreshing()) {
        return;
    }
    // Keeps a shared footer alive until this call returns, even if the action drops the last other
    // reference.
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    setState(RefreshState::Refreshing);
    runAction();
}

void LoadMoreFooter::endRefreshing() {
    if (isRefreshing()) {
        setState(RefreshState::Idle);
    }
}

void LoadMoreFooter::endRefreshingWithNoMoreData() {
    setState(RefreshState::NoMoreData);
}

void LoadMoreFooter::resetNoMoreData() {
    if (state() == RefreshState::NoMoreData) {
        setState(RefreshState::Idle);
    }
}

void LoadMoreFooter::touchesEnded(const TouchSet& touches, const Event& event) {
    if (mayStart()) {
        beginRefreshing();
        return;
    }
    RefreshComponent::touchesEnded(touches, event);
}

}  // namespace kit
