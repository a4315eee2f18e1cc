#pragma once

#include "platform/ui/RefreshComponent.h"

namespace kit {

// The automatic load-more footer: a state text below the content of a scroll view, which keeps
// room for it (the bottom inset grows by its height while it shows). Loading begins by itself when
// the user scrolls the footer fully into view, or lets go of a drag at the end of content shorter
// than the view, or taps the footer; then the refreshing action runs. endRefreshing returns to
// idle; endRefreshingWithNoMoreData shows that everything is loaded and stops the automatic start
// until resetNoMoreData. With automaticallyHidden (the default) the footer hides while the table or
// collection has no rows. A hidden footer takes no room and starts nothing.
class LoadMoreFooter : public RefreshComponent {
public:
    static constexpr double kHeight = 44;

    LoadMoreFooter();
    explicit LoadMoreFooter(Action action);

    void beginRefreshing() override;
    void endRefreshing() override;
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();

    bool isAutomaticallyHidden() const { return automaticallyHidden_; }
    void setAutomaticallyHidden(bool hidden);

    // Hides or shows the footer, giving back or taking its room below the content. (Hiding it
    // through a View reference works too; the room follows at the next scroll.)
    void setHidden(bool hidden);

    void touchesEnded(const TouchSet& touches, const Event& event) override;

protected:
    void attached(ScrollView& scrollView) override;
    void detached(ScrollView& scrollView) override;
    void offsetDidChange(ScrollView& scrollView, Point old, Point now) override;
    void contentSizeDidChange(ScrollView& scrollView) override;
    void draggingDidChange(ScrollView& scrollView, bool dragging) override;
    void dataDidReload(ScrollView& scrollView) override;

private:
    void place(ScrollView& scrollView);
    // Takes or gives back the room below the content to match whether the footer shows.
    void syncInset(ScrollView& scrollView);
    bool mayStart() const;

    bool automaticallyHidden_ = true;
    double insetAdded_ = 0;
};

}  // namespace kit
