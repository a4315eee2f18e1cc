/*
 * Ties a refresh control to the scroll view it is placed in and passes that view's changes on to
 * the hooks of the subclass. Moving to another superview first undoes the old attachment, then
 * subscribes to the new scroll view and calls attached. The state selects the label's text, and a
 * change of state also requests a redraw before the subclass hears of it.
 */
#include "platform/ui/RefreshComponent.h"

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace kit {

RefreshComponent::RefreshComponent(double height)
    : View(Rect{0, 0, 0, height}), label_(std::make_shared<Label>()) {
    label_->setFont(Font::boldSystemFont(14));
    label_->setTextColor(Color::withWhite(0.35));
    label_->setTextAlignment(TextAlignment::Center);
    addSubview(label_);
}

const std::string& RefreshComponent::titleForState(RefreshState state) const {
    return titles_[static_cast<std::size_t>(state)];
}

void RefreshComponent::setTitle(std::string title, RefreshState state) {
    titles_[static_cast<std::size_t>(state)] = std::move(title);
    // Only the current state's text is on screen; the others wait in titles_ until setState
    // selects them.
    if (state == state_) {
        label_->setText(titleForState(state_));
    }
}

void RefreshComponent::setState(RefreshState state) {
    if (state == state_) {
        return;
    }
    const RefreshState old = state_;
    // Stored before the hook runs, so stateDidChange sees the new state through state() and gets
    // the old one as its argument.
    state_ = state;
    label_->setText(titleForState(state_));
    setNeedsDisplay();
    stateDidChange(old);
}

ScrollView* RefreshComponent::scrollView() const {
    // Null when unattached or once the scroll view has been destroyed, since attachedTo_ does not
    // keep it alive.
    return dynamic_cast<ScrollView*>(attachedTo_.lock().get());
}

void RefreshComponent::runAction() {
    if (action_) {
        // A copy, so the action may replace itself through setRefreshingAction while it runs.
        const Action action = action_;
        action();
    }
}

void RefreshComponent::layoutSubviews() {
    label_->setFrame(bounds());
}

void RefreshComponent::didMoveToSuperview() {
    View::didMoveToSuperview();
    // Holds the control until this method returns, even if a hook drops the last other reference
    // to it.
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    if (ScrollView* const old = scrollView()) {
        // Subscriptions go before detached, so changes the hook makes to the old scroll view do
        // not come back as callbacks. scrollView() is null by then, hence the argument.
        offsetSubscription_.reset();
        sizeSubscription_.reset();
        draggingSubscription_.reset();
        reloadSubscription_.reset();
        attachedTo_.reset();
        detached(*old);
    }
    const std::shared_ptr<View> parent = superview();
    auto* const scroll = dynamic_cast<ScrollView*>(parent.get());
    if (!scroll) {
        return;
    }
    attachedTo_ = parent;
    label_->setText(titleForState(state_));
    // The callbacks hold the control weakly so that they do not keep it alive; each locks it for
    // the length of one call.
    const std::weak_ptr<Responder> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<RefreshComponent>(weak.lock()); };
    offsetSubscription_ = scroll->observeContentOffset([self](Point old, Point now) {
        const auto me = self();
        if (ScrollView* const s = me ? me->scrollView() : nullptr) {
            me->offsetDidChange(*s, old, now);
        }
    });
    sizeSubscription_ = scroll->observeContentSize([self](Size, Size) {
        const auto me = self();
        if (ScrollView* const s = me ? me->scrollView() : nullptr) {
            me->contentSizeDidChange(*s);
        }
    });
    draggingSubscription_ = scroll->observeDragging([self](bool dragging) {
        const auto me = self();
        if (ScrollView* const s = me ? me->scrollView() : nullptr) {
            me->draggingDidChange(*s, dragging);
        }
    });
    reloadSubscription_ = scroll->observeDataReload([self] {
        const auto me = self();
        if (ScrollView* const s = me ? me->scrollView() : nullptr) {
            me->dataDidReload(*s);
        }
    });
    // Comes last, so that scrollView() and the subscriptions already work inside the hook.
    attached(*scroll);
}

}  // namespace kit
