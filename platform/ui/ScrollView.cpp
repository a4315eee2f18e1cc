/*
 * Moves content by changing the bounds' origin, and each offset change made here goes through
 * applyOffset, which lays out, places the indicators and tells the observers and the delegate. A
 * touch first reaches PanDelegate, then handlePan turns the recognizer's states into beginDrag,
 * offset updates and endDrag. endDrag sets up one AxisMotion per axis and startMotion hooks up a
 * display link, whose frames run stepMotion until both axes rest and stopMotion clears up.
 * Animated scrolls share that link but interpolate between two stored points. dragging_ and
 * motion_ say which of these is in charge, and installPan needs the view to be owned by a
 * shared_ptr before drags work.
 */
#include "platform/ui/ScrollView.h"

#include "platform/layers/AnimationEngine.h"
#include "platform/layers/DisplayLink.h"
#include "platform/layers/Layer.h"
#include "platform/layers/TimingFunction.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace kit {

namespace {

// A critically damped spring pulls the content back into range and onto pages; this angular
// frequency brings it to rest in about half a second.
constexpr double kSpringFrequency = 14;
// Below this speed (points per second) deceleration ends.
constexpr double kStopVelocity = 2;
// A release this long after the last move has no velocity: the finger had stopped.
constexpr double kStaleVelocityTime = 0.1;
// A release faster than this on a paging view turns the page.
constexpr double kPageFlickVelocity = 250;
constexpr double kIndicatorThickness = 2.5;
constexpr double kIndicatorInset = 3;
// Keeps the bar visible on very long content. Only an overshoot past an edge squeezes it further,
// down to twice the thickness.
constexpr double kIndicatorMinimumLength = 36;

// How far content dragged `excess` points past an edge moves, the platform's rubber band.
double rubberBand(double excess, double dimension) {
    // A view without extent has nothing to stretch against, and the division below would fail.
    if (dimension <= 0) {
        return 0;
    }
    // The result grows ever more slowly and stays below `dimension`. With 100 points of excess in
    // an 800 point view, 100 * 0.55 / 800 + 1 is 1.06875, so the content moves about 51 points.
    return (1 - 1 / (excess * 0.55 / dimension + 1)) * dimension;
}

// Times come from the animation engine's clock because stepMotion subtracts them from display link
// timestamps.
double now() {
    return AnimationEngine::shared().currentMediaTime();
}

}  // namespace

// One axis of the motion after a drag: free deceleration, or a spring towards a target (an edge
// of the range, which follows the range when it changes, or a page).
struct ScrollView::AxisMotion {
    enum class Mode { Rest, Decelerate, Spring };
    // The edge a spring aims at. It lets setRange move the target along with the edge, while a
    // page target leaves it at None and stays fixed.
    enum class Edge { None, Minimum, Maximum };

    Mode mode = Mode::Rest;
    Edge edge = Edge::None;
    double position = 0;
    double velocity = 0;
    double target = 0;
    double minimum = 0;
    double maximum = 0;
    bool bounces = true;

    void springTo(double to) {
        mode = Mode::Spring;
        edge = Edge::None;
        target = to;
    }

    // Velocity is left as it is, so content that crosses an edge at speed runs on a little before
    // the spring turns it back.
    void springToEdge(Edge which) {
        mode = Mode::Spring;
        edge = which;
        target = which == Edge::Minimum ? minimum : maximum;
    }

    // Must run before step in each frame, so that a spring towards an edge already aims at the
    // edge's new place.
    void setRange(double lo, double hi) {
        minimum = lo;
        maximum = hi;
        if (edge != Edge::None) {
            target = edge == Edge::Minimum ? minimum : maximum;
        }
    }

    void step(double dt) {
        switch (mode) {
            case Mode::Decelerate: decelerate(dt); break;
            case Mode::Spring: spring(dt); break;
            default: break;
        }
    }

    // Integrates the exponential decay exactly over dt, so the path does not depend on the frame
    // rate. k is about -2.002 per second, and the whole way still to go is -velocity / k: a
    // release at 1000 points per second coasts about 500 points.
    void decelerate(double dt) {
        const double k = 1000 * std::log(kDecelerationRate);  // negative
        const double decay = std::exp(k * dt);
        const double next = position + velocity * (decay - 1) / k;
        velocity *= decay;
        // The crossing is tested on the position after the step. With bounces the overshoot is
        // kept as the spring's starting point; without them the content is put exactly on the edge
        // and stops.
        if (next < minimum || next > maximum) {
            const Edge crossed = next < minimum ? Edge::Minimum : Edge::Maximum;
            if (bounces) {
                position = next;
                springToEdge(crossed);
            } else {
                position = crossed == Edge::Minimum ? minimum : maximum;
                velocity = 0;
                mode = Mode::Rest;
            }
            return;
        }
        position = next;
        if (std::abs(velocity) < kStopVelocity) {
            // The little way left, so that the content ends where the deceleration leads.
            position = std::clamp(position - velocity / k, minimum, maximum);
            velocity = 0;
            mode = Mode::Rest;
        }
    }

    // The closed solution of a critically damped spring, with a the distance from the target and b
    // chosen to match the present velocity. Being exact, it stays stable for a long dt. From 50
    // points past an edge at rest, b is 700, and after 0.1 s the distance is (50 + 70) * e^-1.4,
    // about 30 points.
    void spring(double dt) {
        const double a = position - target;
        const double b = velocity + kSpringFrequency * a;
        const double e = std::exp(-kSpringFrequency * dt);
        position = target + (a + b * dt) * e;
        velocity = (b - kSpringFrequency * (a + b * dt)) * e;
        // The curve only approaches its target, so the last half point is snapped. Both tests are
        // needed: content may pass the target fast, or be nearly still while far from it.
        if (std::abs(position - target) < 0.5 && std::abs(velocity) < 10) {
            position = target;
            velocity = 0;
            mode = Mode::Rest;
        }
    }
};

// Forwards the pan recognizer's questions to the scroll view. It holds a plain reference, so it
// must not be asked anything once its owner is gone.
class ScrollView::PanDelegate : public GestureRecognizerDelegate {
public:
    explicit PanDelegate(ScrollView& owner) : owner_(owner) {}

    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return owner_.panShouldBegin(); }

    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch& touch) override {
        // Comes before the answer, so a touch stops moving content even when shouldScrollForTouch
        // then keeps that touch out of scrolling.
        owner_.touchCameDown();
        return owner_.shouldScrollForTouch(touch);
    }

private:
    ScrollView& owner_;
};

ScrollView::ScrollView() : ScrollView(Rect{}) {}

// The recognizer is created here but attached later by installPan, since weak_from_this yields
// nothing during construction.
ScrollView::ScrollView(const Rect& frame)
    : View(frame),
      pan_(std::make_shared<PanGestureRecognizer>()),
      panDelegate_(std::make_shared<PanDelegate>(*this)),
      motionX_(std::make_unique<AxisMotion>()),
      motionY_(std::make_unique<AxisMotion>()) {
    setClipsToBounds(true);
}

ScrollView::~ScrollView() {
    if (link_) {
        // Ends the frames. The link's callback holds only a weak reference, so it does not keep
        // the view alive.
        link_->invalidate();
    }
}

// Content geometry.

void ScrollView::setContentSize(Size size) {
    if (size == contentSize_) {
        return;
    }
    const Size old = contentSize_;
    contentSize_ = size;
    placeIndicators();
    sizeObservers_.notify(old, size);
}

void ScrollView::setContentInset(const EdgeInsets& insets) {
    if (insets == contentInset_) {
        return;
    }
    contentInset_ = insets;
    placeIndicators();
}

Point ScrollView::minimumContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

// Never less than the minimum, which std::clamp relies on elsewhere. With insets of 64 at the top
// and 20 at the bottom and a height of 800, content 2000 tall ends at 1220, while content 300 tall
// would give -480 and so rests at -64.
Point ScrollView::maximumContentOffset() const {
    const Size size = bounds().size;
    const Point minimum = minimumContentOffset();
    return {std::max(minimum.x, contentSize_.width + contentInset_.right - size.width),
            std::max(minimum.y, contentSize_.height + contentInset_.bottom - size.height)};
}

// Works during a drag too, but the next finger movement computes the offset from dragStartOffset_
// again and replaces this one on the axes being dragged.
void ScrollView::setContentOffset(Point offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        return;
    }
    // Read before stopMotion, which resets motion_.
    const bool stopsMotion = !dragging_ && motion_ != Motion::None;
    if (!dragging_) {
        stopMotion(false);
    }
    applyOffset(offset);
    if (stopsMotion) {
        hideIndicators();  // the motion they showed for ends here
    }
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    // A drag wins over an animated scroll: the request is dropped, not queued.
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || dragging_) {
        return;
    }
    const bool stopsMotion = motion_ != Motion::None;
    stopMotion(false);
    // With no distance to cover no animation starts, so the delegate gets no end-of-animation
    // call.
    if (offset == contentOffset()) {
        if (stopsMotion) {
            hideIndicators();  // the motion they showed for ends where it stands
        }
        return;
    }
    animationFrom_ = contentOffset();
    animationTo_ = offset;
    motion_ = Motion::Animation;
    startMotion();
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    if (rect.isNull()) {
        return;
    }
    const Rect visible{contentOffset(), bounds().size};
    Point target = visible.origin;
    // Works on one axis. For a view showing 0 to 100, a rectangle from 150 to 180 gives min(150,
    // 80) = 80, which just brings its end into view. One from 150 to 400 cannot fit, and min(150,
    // 300) = 150 shows its start.
    auto fit = [](double start, double length, double rectMin, double rectMax) {
        if (rectMin < start) {
            return rectMin;
        }
        if (rectMax > start + length) {
            return std::min(rectMin, rectMax - length);
        }
        return start;
    };
    target.x = fit(visible.origin.x, visible.size.width, rect.minX(), rect.maxX());
    target.y = fit(visible.origin.y, visible.size.height, rect.minY(), rect.maxY());
    const Point lo = minimumContentOffset();
    const Point hi = maximumContentOffset();
    // Keeps a rectangle near or outside the content's border from scrolling past the edges.
    target = {std::clamp(target.x, lo.x, hi.x), std::clamp(target.y, lo.y, hi.y)};
    setContentOffset(target, animated);
}

// An unchanged offset returns early and notifies nobody. The bounds and indicators are updated
// before any callback, so the subclass hook, then the observers, then the delegate see the new
// state. Callbacks may start or stop a motion, so callers must check motion_ again afterwards.
void ScrollView::applyOffset(Point offset) {
    const Point old = contentOffset();
    if (offset == old) {
        return;
    }
    setBounds({offset, bounds().size});
    setNeedsLayout();
    placeIndicators();
    contentOffsetDidChange();
    offsetObservers_.notify(old, offset);
    if (const auto delegate = delegate_.lock()) {
        delegate->scrollViewDidScroll(*this);
    }
}

// The comparison is strict: content that exactly fills the view with its insets does not scroll
// unless always-bounce is set.
bool ScrollView::canScrollHorizontally() const {
    return scrollEnabled_ &&
           (contentSize_.width + contentInset_.left + contentInset_.right > bounds().size.width || alwaysBounceHorizontal_);
}

bool ScrollView::canScrollVertically() const {
    return scrollEnabled_ &&
           (contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().size.height || alwaysBounceVertical_);
}

// Settings.

void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    pan_->setEnabled(enabled);
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows) {
    showsVerticalIndicator_ = shows;
    placeIndicators();
}

void ScrollView::setShowsHorizontalScrollIndicator(bool shows) {
    showsHorizontalIndicator_ = shows;
    placeIndicators();
}

// The setting lives in the pan recognizer alone, so there is no second copy to keep in step.
bool ScrollView::canCancelContentTouches() const {
    return pan_->cancelsTouchesInView();
}

void ScrollView::setCanCancelContentTouches(bool cancels) {
    pan_->setCancelsTouchesInView(cancels);
}

bool ScrollView::isMoving() const {
    return dragging_ || motion_ != Motion::None;
}

// Observation.

Subscription ScrollView::observeContentOffset(std::function<void(Point, Point)> observer) {
    return offsetObservers_.add(std::move(observer));
}

Subscription ScrollView::observeContentSize(std::function<void(Size, Size)> observer) {
    return sizeObservers_.add(std::move(observer));
}

Subscription ScrollView::observeDragging(std::function<void(bool)> observer) {
    return draggingObservers_.add(std::move(observer));
}

Subscription ScrollView::observeDataReload(std::function<void()> observer) {
    return reloadObservers_.add(std::move(observer));
}

void ScrollView::notifyDataReloaded() {
    reloadObservers_.notify();
}

// Refresh controls.

void ScrollView::setRefreshHeader(std::shared_ptr<RefreshHeader> header) {
    if (header == refreshHeader_) {
        return;
    }
    if (refreshHeader_) {
        refreshHeader_->removeFromSuperview();
    }
    refreshHeader_ = std::move(header);
    if (refreshHeader_) {
        insertSubview(refreshHeader_, 0);
    }
}

void ScrollView::setLoadMoreFooter(std::shared_ptr<LoadMoreFooter> footer) {
    if (footer == loadMoreFooter_) {
        return;
    }
    if (loadMoreFooter_) {
        loadMoreFooter_->removeFromSuperview();
    }
    loadMoreFooter_ = std::move(footer);
    if (loadMoreFooter_) {
        insertSubview(loadMoreFooter_, 0);
    }
}

// Dragging.

void ScrollView::didMoveToWindow() {
    View::didMoveToWindow();
    installPan();
}

int ScrollView::drawingPaints(const Layer& layer) const {
    // Compares the exact dynamic type, so a subclass gets the answer of View even if it does not
    // override this.
    return typeid(*this) == typeid(ScrollView) ? 0 : View::drawingPaints(layer);
}

void ScrollView::layoutSubviews() {
    // A second chance to attach the recognizer, for when the move to the window found no shared
    // owner yet.
    installPan();
    placeIndicators();
}

// Runs its body once. Until a shared_ptr owns the view it returns without setting panInstalled_,
// so a later call can try again.
void ScrollView::installPan() {
    if (panInstalled_ || weak_from_this().expired()) {
        return;
    }
    panInstalled_ = true;
    // The view owns the recognizer, so a strong reference in the target would form a cycle and
    // neither would be freed.
    const std::weak_ptr<Responder> weak = weak_from_this();
    pan_->addTarget([weak](GestureRecognizer&) {
        if (const auto self = std::static_pointer_cast<ScrollView>(weak.lock())) {
            self->handlePan();
        }
    });
    pan_->setDelegate(panDelegate_);
    addGestureRecognizer(pan_);
}

bool ScrollView::shouldScrollForTouch(const Touch&) const {
    return true;
}

// Runs for each touch the recognizer asks about, so the flag describes the latest one. Paging
// views are left moving, as stopping here could strand them between two pages; beginDrag stops
// them if a drag follows.
void ScrollView::touchCameDown() {
    touchStoppedMotion_ = false;
    if (motion_ == Motion::None || pagingEnabled_) {
        return;
    }
    touchStoppedMotion_ = true;
    stopMotion(false);
}

// The larger part of the movement picks the axis, and a tie counts as vertical. A movement of (12,
// 5) needs horizontal scrolling; if that is impossible the pan fails to begin, even when the view
// scrolls vertically.
bool ScrollView::panShouldBegin() {
    if (!scrollEnabled_) {
        return false;
    }
    const Point t = pan_->translationInView(this);
    return std::abs(t.x) > std::abs(t.y) ? canScrollHorizontally() : canScrollVertically();
}

void ScrollView::handlePan() {
    switch (pan_->state()) {
        case GestureState::Began: beginDrag(); break;
        case GestureState::Changed: {
            if (!dragging_) {
                break;
            }
            const Point t = pan_->translationInView(this);
            const Point lo = minimumContentOffset();
            const Point hi = maximumContentOffset();
            const Size size = bounds().size;
            // Computes from the offset at the drag's start rather than the last one, so the rubber
            // band is not applied on top of itself. Starting at 0 in an 800 point view, a finger
            // moved 100 down proposes -100 and gets about -51.
            auto follow = [this](double start, double moved, double minimum, double maximum, double dimension) {
                const double proposed = start - moved;
                if (proposed < minimum) {
                    return bounces_ ? minimum - rubberBand(minimum - proposed, dimension) : minimum;
                }
                if (proposed > maximum) {
                    return bounces_ ? maximum + rubberBand(proposed - maximum, dimension) : maximum;
                }
                return proposed;
            };
            // An axis that is locked or cannot scroll keeps its present offset.
            Point offset = contentOffset();
            if (canScrollHorizontally() && !lockVertical_) {
                offset.x = follow(dragStartOffset_.x, t.x, lo.x, hi.x, size.width);
            }
            if (canScrollVertically() && !lockHorizontal_) {
                offset.y = follow(dragStartOffset_.y, t.y, lo.y, hi.y, size.height);
            }
            lastDragTime_ = now();
            applyOffset(offset);
            break;
        }
        case GestureState::Ended: endDrag(pan_->velocityInView(this)); break;
        // Zero velocity still lets the content spring back into range or settle on a page.
        case GestureState::Cancelled: endDrag({}); break;
        default: break;
    }
}

void ScrollView::beginDrag() {
    // Holds the view until the end of the method, as an observer or the delegate may drop the last
    // other reference.
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    // Read before setTranslation clears it, because the directional lock is decided from this
    // first movement.
    const Point t = pan_->translationInView(this);
    stopMotion(false);
    dragging_ = true;
    // With the lock on exactly one of the two flags is set, a tie going to vertical. With it off
    // both are false and the content follows on both axes.
    lockHorizontal_ = directionalLock_ && std::abs(t.x) > std::abs(t.y);
    lockVertical_ = directionalLock_ && !lockHorizontal_;
    // Discards the distance travelled before the pan was recognized, so the content does not jump
    // on the first change.
    pan_->setTranslation({}, this);
    dragStartOffset_ = contentOffset();
    lastDragTime_ = now();
    showIndicators();
    draggingObservers_.notify(true);
    if (const auto delegate = delegate_.lock()) {
        delegate->scrollViewWillBeginDragging(*this);
    }
}

void ScrollView::endDrag(Point fingerVelocity) {
    if (!dragging_) {
        return;
    }
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    // Cleared before the callbacks, so an offset set from one of them is treated as set outside a
    // drag.
    dragging_ = false;
    // The content moves against the finger's movement.
    Point velocity{-fingerVelocity.x, -fingerVelocity.y};
    if (now() - lastDragTime_ > kStaleVelocityTime) {
        velocity = {};
    }
    const Point offset = contentOffset();
    const Point lo = minimumContentOffset();
    const Point hi = maximumContentOffset();
    const Size size = bounds().size;
    auto prepare = [this](AxisMotion& axis, bool scrolls, double position, double v, double minimum, double maximum,
                          double page, double startPosition) {
        // Starts from a resting axis each time. One that cannot scroll keeps just its position,
        // which stepMotion then writes back unchanged.
        axis = AxisMotion{};
        axis.position = position;
        axis.minimum = minimum;
        axis.maximum = maximum;
        axis.bounces = bounces_;
        if (!scrolls) {
            return;
        }
        axis.velocity = v;
        if (pagingEnabled_ && page > 0) {
            const double startPage = std::round(startPosition / page);
            double target = std::round(position / page);
            if (std::abs(v) > kPageFlickVelocity) {
                // Counts from the page where the drag began, so a flick turns one page however far
                // the finger went. With 320 point pages, a drag from 320 released at 400 goes to
                // page 2 (640) at speed 600, but back to page 1 (320) at speed 100, since 400 /
                // 320 rounds to 1.
                target = startPage + (v > 0 ? 1 : -1);
            }
            target = std::clamp(target * page, minimum, maximum);
            // No more speed than reaches the page without passing it.
            const double limit = std::abs(kSpringFrequency * (target - position));
            // A critically damped spring passes its target only if it starts faster than frequency
            // times distance: 240 points away the limit is 14 * 240 = 3360. Speed pointing away
            // from the target is dropped altogether.
            axis.velocity = (target - position) * v > 0 ? std::clamp(v, -limit, limit) : 0;
            if (target != position || axis.velocity != 0) {
                axis.springTo(target);
            }
        } else if (position < minimum || position > maximum) {
            axis.springToEdge(position < minimum ? AxisMotion::Edge::Minimum : AxisMotion::Edge::Maximum);
        } else if (std::abs(v) >= kStopVelocity) {
            axis.mode = AxisMotion::Mode::Decelerate;
        }
    };
    prepare(*motionX_, canScrollHorizontally() && !lockVertical_, offset.x, velocity.x, lo.x, hi.x, size.width,
            dragStartOffset_.x);
    prepare(*motionY_, canScrollVertically() && !lockHorizontal_, offset.y, velocity.y, lo.y, hi.y, size.height,
            dragStartOffset_.y);
    // Also true when only a spring runs, so the delegate hears of a deceleration for a return to
    // an edge or a page as well.
    const bool decelerate = motionX_->mode != AxisMotion::Mode::Rest || motionY_->mode != AxisMotion::Mode::Rest;

    draggingObservers_.notify(false);
    const auto delegate = delegate_.lock();
    if (delegate) {
        delegate->scrollViewDidEndDraggingWillDecelerate(*this, decelerate);
    }
    if (!decelerate) {
        // Nothing will move, so stopMotion will not run to fade the indicators.
        hideIndicators();
        return;
    }
    decelerating_ = true;
    if (delegate) {
        delegate->scrollViewWillBeginDecelerating(*this);
    }
    motion_ = Motion::Physics;
    startMotion();
}

// Motion.

void ScrollView::startMotion() {
    motionStart_ = lastStep_ = now();
    showIndicators();
    if (link_) {
        return;
    }
    const std::weak_ptr<Responder> weak = weak_from_this();
    link_ = DisplayLink::create([weak](DisplayLink& link) {
        if (const auto self = std::static_pointer_cast<ScrollView>(weak.lock())) {
            self->stepMotion(link.timestamp());
        }
    });
    link_->addToRunLoop();
}

// `finished` tells a motion that ran its course from one that was interrupted. An interrupted one
// informs no delegate and leaves the indicators to the caller, which may be about to start the
// next motion.
void ScrollView::stopMotion(bool finished) {
    if (motion_ == Motion::None) {
        return;
    }
    const Motion ended = motion_;
    // All motion state is cleared before the delegate is called, so the delegate can start a new
    // scroll from its callback without having it wiped out here.
    motion_ = Motion::None;
    decelerating_ = false;
    *motionX_ = AxisMotion{};
    *motionY_ = AxisMotion{};
    if (link_) {
        link_->invalidate();
        link_.reset();
    }
    if (!finished) {
        return;
    }
    hideIndicators();
    if (const auto delegate = delegate_.lock()) {
        if (ended == Motion::Physics) {
            delegate->scrollViewDidEndDecelerating(*this);
        } else {
            delegate->scrollViewDidEndScrollingAnimation(*this);
        }
    }
}

void ScrollView::stepMotion(double time) {
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    if (motion_ == Motion::Animation) {
        // The lower bound covers a frame stamped earlier than motionStart_, the upper one a late
        // last frame. With a duration of 0.3 s, a frame 0.15 s in gives 0.5.
        const double progress = std::clamp((time - motionStart_) / kAnimationDuration, 0.0, 1.0);
        const double f = TimingFunction::easeInEaseOut().valueAt(progress);
        applyOffset({animationFrom_.x + (animationTo_.x - animationFrom_.x) * f,
                     animationFrom_.y + (animationTo_.y - animationFrom_.y) * f});
        if (progress >= 1 && motion_ == Motion::Animation) {
            stopMotion(true);
        }
        return;
    }
    if (motion_ != Motion::Physics) {
        return;
    }
    // After a stall the content goes on from where it was, by at most 0.1 s worth of motion,
    // instead of leaping ahead. A frame stamped before lastStep_ counts as no time.
    const double dt = std::clamp(time - lastStep_, 0.0, 0.1);
    lastStep_ = time;
    // The edges may have moved meanwhile (a refresh header changing the insets).
    const Point lo = minimumContentOffset();
    const Point hi = maximumContentOffset();
    motionX_->setRange(lo.x, hi.x);
    motionY_->setRange(lo.y, hi.y);
    motionX_->step(dt);
    motionY_->step(dt);
    Point offset = contentOffset();
    // An axis that came to rest in this very step still writes its position, so the content lands
    // exactly on the target.
    if (motionX_->mode != AxisMotion::Mode::Rest || motionX_->position != offset.x) {
        offset.x = motionX_->position;
    }
    if (motionY_->mode != AxisMotion::Mode::Rest || motionY_->position != offset.y) {
        offset.y = motionY_->position;
    }
    applyOffset(offset);
    // applyOffset may have led a callback to start an animated scroll, which resets both axes to
    // Rest. Without the test of motion_ that new scroll would be ended at once.
    if (motion_ == Motion::Physics && motionX_->mode == AxisMotion::Mode::Rest &&
        motionY_->mode == AxisMotion::Mode::Rest) {
        stopMotion(true);
    }
}

// Indicators.

void ScrollView::showIndicators() {
    auto make = [this](std::shared_ptr<View>& indicator) {
        // Indicators are made on first use, so a view that never scrolls has none.
        if (!indicator) {
            indicator = std::make_shared<View>();
            indicator->setBackgroundColor(Color::black(0.35));
            // Touches on the bar should go to the content beneath it.
            indicator->setUserInteractionEnabled(false);
            indicator->layer().setCornerRadius(kIndicatorThickness / 2);
        }
        if (indicator->superview().get() != this) {
            addSubview(indicator);
        } else {
            bringSubviewToFront(indicator.get());
        }
        // A fade-out may still be running from the last hideIndicators and would otherwise go on
        // over the full alpha set next.
        indicator->layer().removeAllAnimations();
        indicator->setAlpha(1);
    };
    if (showsVerticalIndicator_ && canScrollVertically()) {
        make(verticalIndicator_);
    }
    if (showsHorizontalIndicator_ && canScrollHorizontally()) {
        make(horizontalIndicator_);
    }
    // Needed for indicators just created, which have no frame yet.
    placeIndicators();
}

void ScrollView::hideIndicators() {
    for (const auto& indicator : {verticalIndicator_, horizontalIndicator_}) {
        // Either pointer may be null, and a bar already faded out needs no further animation.
        if (indicator && indicator->alpha() > 0) {
            View::animateWithDuration(0.25, 0.3, ViewAnimationOptions::AllowUserInteraction,
                                      [indicator] { indicator->setAlpha(0); });
        }
    }
}

// The bars are subviews and so move with the content; adding the bounds' origin keeps them still
// on screen, which is why this runs on each offset change. Only indicators that exist are placed.
void ScrollView::placeIndicators() {
    const Rect b = bounds();
    const EdgeInsets& in = contentInset_;
    if (verticalIndicator_) {
        const double visible = b.size.height - in.vertical();
        const double total = contentSize_.height;
        // Showing requires more content than visible space, which also makes `range` below
        // positive and its division valid.
        const bool shows = showsVerticalIndicator_ && total > visible && visible > 0;
        verticalIndicator_->setHidden(!shows);
        if (shows) {
            const double track = visible - 2 * kIndicatorInset;
            // Zero at the minimum offset, since that is -in.top, and equal to `range` at the
            // maximum when the content overflows.
            const double position = b.origin.y + in.top;
            const double range = total - visible;
            const double fraction = std::clamp(position / range, 0.0, 1.0);
            const double overshoot = position < 0 ? -position : std::max(position - range, 0.0);
            // For 2000 points of content in an 800 point view without insets, the track is 794 and
            // the bar 794 * 800 / 2000 = 317.6 long. At offset 600 the fraction is 0.5, so it
            // starts 3 + 238.2 points below the view's top. Pulled 50 points past the top it
            // shrinks to 267.6.
            const double length =
                std::max(std::max(track * visible / total, kIndicatorMinimumLength) - overshoot, kIndicatorThickness * 2);
            verticalIndicator_->setFrame({b.maxX() - kIndicatorThickness - kIndicatorInset,
                                          b.origin.y + in.top + kIndicatorInset + (track - length) * fraction,
                                          kIndicatorThickness, length});
        }
    }
    // The same computation along the other axis, with the bar at the bottom edge.
    if (horizontalIndicator_) {
        const double visible = b.size.width - in.horizontal();
        const double total = contentSize_.width;
        const bool shows = showsHorizontalIndicator_ && total > visible && visible > 0;
        horizontalIndicator_->setHidden(!shows);
        if (shows) {
            const double track = visible - 2 * kIndicatorInset;
            const double position = b.origin.x + in.left;
            const double range = total - visible;
            const double fraction = std::clamp(position / range, 0.0, 1.0);
            const double overshoot = position < 0 ? -position : std::max(position - range, 0.0);
            const double length =
                std::max(std::max(track * visible / total, kIndicatorMinimumLength) - overshoot, kIndicatorThickness * 2);
            horizontalIndicator_->setFrame({b.origin.x + in.left + kIndicatorInset + (track - length) * fraction,
                                            b.maxY() - kIndicatorThickness - kIndicatorInset, length,
                                            kIndicatorThickness});
        }
    }
}

}  // namespace kit
