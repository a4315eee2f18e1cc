#pragma once

#include "platform/core/Subscription.h"
#include "platform/graphics/EdgeInsets.h"
#include "platform/ui/ObserverList.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <cstddef>
#include <memory>
#include <optional>

namespace kit {

class DisplayLink;
class LoadMoreFooter;
class PanGestureRecognizer;
class RefreshHeader;
class Touch;

// A view that shows a part of its content and moves it under a finger: the content offset is
// the bounds' origin, the content size and insets bound where it may go
// (−inset.left … contentSize.width + inset.right − width, likewise vertically).
//
// A drag moves the content along the axes it can scroll (content larger than the view, or
// always-bounce set); it only starts when the finger moves mostly along such an axis, so a
// horizontal pager and a vertical table inside it each take their own drags. Past an edge the
// content follows the finger by a rubber band (with bounces on) or stops. On release the content
// decelerates as the platform's does (the velocity falls by the factor 0.998 every millisecond),
// springs back into range past an edge, or, with paging, settles on the nearest page (the next one
// for a flick). A touch that comes down on moving content stops it. Offset changes are observable
// and reported to the delegate. Motion runs on display-link frames of the main loop, so under a
// manual clock it follows runFor(). Main thread only.
class ScrollView : public View {
public:
    static constexpr double kDecelerationRate = 0.998;
    static constexpr double kAnimationDuration = 0.3;

    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // Sets the offset as given (even beyond the edges), stopping any motion but a drag.
    void setContentOffset(Point offset);
    // Animated, moves there over kAnimationDuration and tells the delegate at the end.
    void setContentOffset(Point offset, bool animated);
    const EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& insets);
    // Scrolls the least that shows the rectangle (in content coordinates).
    void scrollRectToVisible(const Rect& rect, bool animated);

    // The lowest and highest offsets the content rests at.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
    // A drag that starts along one axis stays on it (when both can scroll).
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool enabled) { directionalLock_ = enabled; }
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows);
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows);
    // Whether a drag takes the touch from the content (the content gets touchesCancelled).
    bool canCancelContentTouches() const;
    void setCanCancelContentTouches(bool cancels);

    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    // A drag, deceleration or animated scroll is under way.
    bool isMoving() const;

    PanGestureRecognizer& panGestureRecognizer() const { return *pan_; }

    // Observers of the offset, the content size and the dragging state.
    [[nodiscard]] Subscription observeContentOffset(std::function<void(Point oldOffset, Point newOffset)> observer);
    [[nodiscard]] Subscription observeContentSize(std::function<void(Size oldSize, Size newSize)> observer);
    [[nodiscard]] Subscription observeDragging(std::function<void(bool dragging)> observer);
    // Told after the data of a table or collection view was reloaded or updated.
    [[nodiscard]] Subscription observeDataReload(std::function<void()> observer);

    // The pull-to-refresh header and the load-more footer; setting one replaces the old one.
    const std::shared_ptr<RefreshHeader>& refreshHeader() const { return refreshHeader_; }
    void setRefreshHeader(std::shared_ptr<RefreshHeader> header);
    const std::shared_ptr<LoadMoreFooter>& loadMoreFooter() const { return loadMoreFooter_; }
    void setLoadMoreFooter(std::shared_ptr<LoadMoreFooter> footer);

    // The rows or items shown, for views that show data; nothing for a plain scroll view.
    virtual std::optional<std::size_t> totalDataCount() const { return std::nullopt; }

    void layoutSubviews() override;
    void didMoveToWindow() override;
    // None for a plain scroll view (its indicators are views of their own); kinds that draw say
    // otherwise.
    int drawingPaints(const Layer& layer) const override;

protected:
    // Whether the scroll view's drag may take a touch that begins on this view (a subclass keeps
    // its own controls, such as a section index, out of it).
    virtual bool shouldScrollForTouch(const Touch& touch) const;
    // Whether the last touch came down on moving content (and only stopped it).
    bool touchStoppedMotion() const { return touchStoppedMotion_; }
    void notifyDataReloaded();
    // Called after the offset changed, before the delegate hears of it.
    virtual void contentOffsetDidChange() {}

private:
    class PanDelegate;
    struct AxisMotion;

    void installPan();
    void handlePan();
    void beginDrag();
    void endDrag(Point velocity);
    void applyOffset(Point offset);
    void startMotion();
    void stopMotion(bool finished);
    void stepMotion(double now);
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    bool panShouldBegin();
    void touchCameDown();
    void showIndicators();
    void hideIndicators();
    void placeIndicators();

    Size contentSize_;
    EdgeInsets contentInset_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool directionalLock_ = false;
    bool showsVerticalIndicator_ = true;
    bool showsHorizontalIndicator_ = true;

    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<PanDelegate> panDelegate_;
    bool panInstalled_ = false;

    // Dragging.
    bool dragging_ = false;
    bool lockHorizontal_ = false;
    bool lockVertical_ = false;
    Point dragStartOffset_;
    double lastDragTime_ = 0;
    bool touchStoppedMotion_ = false;

    // Motion after a drag, or an animated scroll.
    enum class Motion { None, Physics, Animation };
    Motion motion_ = Motion::None;
    bool decelerating_ = false;
    std::unique_ptr<AxisMotion> motionX_;
    std::unique_ptr<AxisMotion> motionY_;
    Point animationFrom_;
    Point animationTo_;
    double motionStart_ = 0;
    double lastStep_ = 0;
    std::shared_ptr<DisplayLink> link_;

    std::shared_ptr<View> verticalIndicator_;
    std::shared_ptr<View> horizontalIndicator_;

    ObserverList<Point, Point> offsetObservers_;
    ObserverList<Size, Size> sizeObservers_;
    ObserverList<bool> draggingObservers_;
    ObserverList<> reloadObservers_;

    std::shared_ptr<RefreshHeader> refreshHeader_;
    std::shared_ptr<LoadMoreFooter> loadMoreFooter_;
};

}  // namespace kit
