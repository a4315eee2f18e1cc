#pragma once

#include "platform/ui/RefreshComponent.h"

namespace kit {

// The pull-to-refresh header: an arrow and a state text above the content of a scroll view.
// Pulling the content down past the header's height turns the arrow (Pulling); letting go there
// starts refreshing: the header stays in view (the top inset grows by its height) and the
// refreshing action runs. beginRefreshing does the same from code, scrolling the header into
// view; while refreshing it does nothing more (the action does not run twice). endRefreshing gives
// the room back and scrolls the header out of view, also when it ends before that scroll has got
// there. A hidden header does not react to pulls.
class RefreshHeader : public RefreshComponent {
public:
    static constexpr double kHeight = 54;

    RefreshHeader();
    explicit RefreshHeader(Action action);

    void beginRefreshing() override;
    void endRefreshing() override;

    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;

protected:
    void attached(ScrollView& scrollView) override;
    void detached(ScrollView& scrollView) override;
    void offsetDidChange(ScrollView& scrollView, Point old, Point now) override;
    void draggingDidChange(ScrollView& scrollView, bool dragging) override;

private:
    void place(ScrollView& scrollView);
    // The offset beyond which a release refreshes.
    double pullingOffset(const ScrollView& scrollView) const;

    double insetAdded_ = 0;
    // beginRefreshing started a scroll that brings the header into view.
    bool scrollingIntoView_ = false;
};

}  // namespace kit
