#pragma once

namespace kit {

class ScrollView;

// Notices of a scroll view's movement; every one is optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    // The content offset changed (by a drag, its deceleration, an animation or code).
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // The finger lifted; `decelerate` tells whether the content moves on by itself.
    virtual void scrollViewDidEndDraggingWillDecelerate(ScrollView&, bool /*decelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    // The content came to rest after a drag (deceleration, bounce or paging).
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    // An animated setContentOffset or scrollRectToVisible ended.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

}  // namespace kit
