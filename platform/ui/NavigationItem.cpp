/*
 * Stores what one screen contributes to the navigation bar and runs the change handler when a
 * setter really alters a value; setting an equal value returns early and reports nothing.
 */
#include "platform/ui/NavigationItem.h"

#include "platform/ui/BarButtonItem.h"

namespace kit {

void NavigationItem::setTitle(std::string title) {
    if (title == title_) {
        return;
    }
    title_ = std::move(title);
    changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    // Pointers are compared, not contents, so passing the same item again reports nothing even if
    // its title has changed meanwhile.
    if (item == left_) {
        return;
    }
    left_ = std::move(item);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    if (item == right_) {
        return;
    }
    right_ = std::move(item);
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    if (item == back_) {
        return;
    }
    back_ = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides) {
    if (hides == hidesBackButton_) {
        return;
    }
    hidesBackButton_ = hides;
    changed();
}

void NavigationItem::changed() {
    if (changed_) {
        // The handler runs from a copy, because it may call setChangeHandler, which would
        // otherwise destroy the function while it is executing.
        const std::function<void()> handler = changed_;
        handler();
    }
}

}  // namespace kit
