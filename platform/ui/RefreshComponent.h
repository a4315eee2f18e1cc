#pragma once

#include "platform/core/Subscription.h"
#include "platform/ui/View.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace kit {

class Label;
class ScrollView;

// The states of a refresh control.
enum class RefreshState { Idle, Pulling, Refreshing, NoMoreData };

// What the pull-to-refresh header and the load-more footer share: a state with a text for each,
// the action run when refreshing begins, and the scroll view they belong to (their superview,
// set through ScrollView::setRefreshHeader / setLoadMoreFooter), whose offset, content size,
// dragging and data reloads they follow. Main thread only.
class RefreshComponent : public View {
public:
    using Action = std::function<void()>;

    RefreshState state() const { return state_; }
    bool isRefreshing() const { return state_ == RefreshState::Refreshing; }
    void setRefreshingAction(Action action) { action_ = std::move(action); }

    const std::string& titleForState(RefreshState state) const;
    void setTitle(std::string title, RefreshState state);
    Label& stateLabel() const { return *label_; }

    virtual void beginRefreshing() = 0;
    virtual void endRefreshing() = 0;

    void didMoveToSuperview() override;
    void layoutSubviews() override;

protected:
    explicit RefreshComponent(double height);

    void setState(RefreshState state);
    // The scroll view the control belongs to, or null.
    ScrollView* scrollView() const;
    void runAction();

    virtual void stateDidChange(RefreshState /*old*/) {}
    virtual void attached(ScrollView& /*scrollView*/) {}
    virtual void detached(ScrollView& /*scrollView*/) {}
    virtual void offsetDidChange(ScrollView& /*scrollView*/, Point /*old*/, Point /*now*/) {}
    virtual void contentSizeDidChange(ScrollView& /*scrollView*/) {}
    virtual void draggingDidChange(ScrollView& /*scrollView*/, bool /*dragging*/) {}
    virtual void dataDidReload(ScrollView& /*scrollView*/) {}

private:
    RefreshState state_ = RefreshState::Idle;
    Action action_;
    std::array<std::string, 4> titles_;
    std::shared_ptr<Label> label_;
    std::weak_ptr<View> attachedTo_;
    Subscription offsetSubscription_;
    Subscription sizeSubscription_;
    Subscription draggingSubscription_;
    Subscription reloadSubscription_;
};

}  // namespace kit
