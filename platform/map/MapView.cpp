/*
 * Holds the map's region as a centre in a 256-point world square at zoom 0 plus a fractional zoom,
 * and moves it by setters, touches and timer steps. After construction these all end in
 * applyRegion(), which normalises the region and asks for layout and drawing. Layout places the
 * pins, updates the scale bar and requests tiles; draw() only paints what the loader already has.
 * motion_ says which gesture or timer owns the movement, while changing_ pairs the delegate's
 * will-change and did-change calls, so regionChanging() must run before a move and regionSettled()
 * after it.
 */
#include "platform/map/MapView.h"

#include "platform/core/Runtime.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/map/MapAnnotation.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/map/MercatorProjection.h"
#include "platform/map/ScaleBarView.h"
#include "platform/ui/Event.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace kit {
namespace {

constexpr double kMapFrameInterval = 1.0 / 60;
constexpr double kMapVelocityWindow = 0.1;  // seconds of samples a fling's speed is taken from
// In points, measured from where the finger went down; a touch that stays within it counts as a
// tap.
constexpr double kMapTapSlop = 6;
constexpr int kMapFallbackLevels = 4;
constexpr Color kMapBackground{0.93, 0.92, 0.89};

// Animation and fling times are all taken from the runtime's clock, so start times and steps can
// be subtracted from each other.
double mapNow() { return toSeconds(Runtime::current().clock().now().time_since_epoch()); }

// Starts fast and slows into the target: t = 0.5 already gives 1 - 0.125 = 0.875 of the way, and t
// = 1 gives exactly 1.
double mapEaseOut(double t) { return 1 - std::pow(1 - t, 3); }

// Read once, when the view is built; a later change of the setting does not reach a view that
// already exists.
TileLoader::Configuration mapConfigurationFromSettings() {
    TileLoader::Configuration configuration;
    if (!Runtime::exists()) return configuration;
    auto& runtime = Runtime::current();
    configuration.urlTemplate = runtime.settings().string("map.tileUrl").value_or("");
    configuration.cacheFolder = runtime.dataFolder().caches() / "MapTiles";
    return configuration;
}

}  // namespace

MapView::MapView(const Rect& frame) : MapView(frame, mapConfigurationFromSettings(), TileLoader::sharedSessionFetch()) {}

MapView::MapView(const Rect& frame, TileLoader::Configuration configuration, TileLoader::Fetch fetch) : View(frame) {
    auto& runtime = Runtime::current();
    loader_ = std::make_unique<TileLoader>(std::move(configuration), std::move(fetch), runtime.mainLoop(),
                                           runtime.globalQueue());
    // Tiles are laid on their own grid and pins stand around their points, so both can reach past
    // the view's edges.
    setClipsToBounds(true);
    setBackgroundColor(kMapBackground);
    scaleBar_ = std::make_shared<ScaleBarView>();
    scaleBar_->setHidden(true);
    addSubview(scaleBar_);
    worldCenter_ = worldCenterFor({39.9042, 116.4074});
    // The callback may outlive the view, so it holds a weak reference to alive_ and tests it
    // before touching `this`. Only tiles within the fallback distance of the drawn level cause a
    // redraw: at level 14 that is levels 10 to 18.
    loader_->setLoaded([alive = std::weak_ptr<bool>(alive_), this](TileKey key) {
        if (alive.expired()) return;
        if (std::abs(key.z - tileZoom()) <= kMapFallbackLevels) setNeedsDisplay();
    });
}

MapView::~MapView() = default;

Point MapView::worldCenterFor(Coordinate2D coordinate) const { return MercatorProjection::worldPoint(coordinate, 0); }

Coordinate2D MapView::centerCoordinate() const { return MercatorProjection::coordinate(worldCenter_, 0); }

double MapView::clampZoom(double zoom) const {
    // NaN or infinity keeps the current zoom, since std::clamp would let a NaN through into the
    // region.
    if (!std::isfinite(zoom)) return zoom_;
    return std::clamp(zoom, minZoom_, maxZoom_);
}

void MapView::setMinZoomLevel(double zoom) {
    if (!std::isfinite(zoom)) return;
    minZoom_ = std::clamp(zoom, 0.0, 22.0);
    // The limit set last wins and pushes the other: a minimum of 20 with a maximum of 19 raises
    // the maximum to 20. This keeps minZoom_ <= maxZoom_, which std::clamp in clampZoom()
    // requires.
    maxZoom_ = std::max(maxZoom_, minZoom_);
    if (zoom_ < minZoom_) setZoomLevel(minZoom_);
}

void MapView::setMaxZoomLevel(double zoom) {
    if (!std::isfinite(zoom)) return;
    maxZoom_ = std::clamp(zoom, 0.0, 22.0);
    minZoom_ = std::min(minZoom_, maxZoom_);
    // Limits are stored before the zoom is pulled in, because setZoomLevel() clamps against them.
    // The pull goes through the setter, so the delegate hears of it.
    if (zoom_ > maxZoom_) setZoomLevel(maxZoom_);
}

void MapView::setCenterCoordinate(Coordinate2D coordinate, bool animated) {
    // An invalid coordinate is ignored whole: a running animation or fling goes on undisturbed.
    if (!MercatorProjection::isValid(coordinate)) return;
    const Point target = worldCenterFor(coordinate);
    if (animated) {
        animateTo(target, zoom_, kAnimationDuration);
        return;
    }
    // Stopping comes before the comparison, so setting the centre the map is just passing through
    // still halts it there.
    stopMotion();
    if (target == worldCenter_) {
        if (changing_) postSettled();  // an animation it stopped still settles
        return;
    }
    regionChanging(false);
    applyRegion(target, zoom_);
    // The did-change call is posted rather than made here, so a centre and a zoom set one after
    // the other reach the delegate as one change.
    postSettled();
}

void MapView::setZoomLevel(double zoom, bool animated) {
    const double clamped = clampZoom(zoom);
    if (animated) {
        animateTo(worldCenter_, clamped, kAnimationDuration);
        return;
    }
    stopMotion();
    if (clamped == zoom_) {
        if (changing_) postSettled();
        return;
    }
    regionChanging(false);
    applyRegion(worldCenter_, clamped);
    postSettled();
}

CoordinateBounds MapView::visibleBounds() const {
    const Rect b = bounds();
    // The map is north up, so two opposite corners are enough; the result is ordered south, west,
    // north, east.
    const Coordinate2D northWest = convertPointToCoordinate({b.minX(), b.minY()}, this);
    const Coordinate2D southEast = convertPointToCoordinate({b.maxX(), b.maxY()}, this);
    return {southEast.latitude, northWest.longitude, northWest.latitude, southEast.longitude};
}

// A finger resting on the map counts as moving, since the pan state begins at touch-down, before
// the slop is passed.
bool MapView::isMoving() const { return motion_ != Motion::None; }

Point MapView::screenPointForWorld(Point world0) const {
    // Zoom 0 units grow by 2^zoom on screen: at zoom 14 one world unit is 16384 points, measured
    // from the view's middle, where worldCenter_ sits.
    const double scale = std::exp2(zoom_);
    const Rect b = bounds();
    return {(world0.x - worldCenter_.x) * scale + b.midX(), (world0.y - worldCenter_.y) * scale + b.midY()};
}

Point MapView::worldForScreenPoint(Point point) const {
    const double scale = std::exp2(zoom_);
    const Rect b = bounds();
    return {worldCenter_.x + (point.x - b.midX()) / scale, worldCenter_.y + (point.y - b.midY()) / scale};
}

Point MapView::convertCoordinateToPoint(Coordinate2D coordinate, const View* toView) const {
    Point world = worldCenterFor(coordinate);
    // The copy of the world nearest the centre, so points across the antimeridian stay close.
    const double size = MercatorProjection::kTileSize;
    // With the centre at longitude 179 (x about 255.3), longitude -179 lies at x about 0.7. The
    // gap is over 128, so 256 is added and the point lands at 256.7, just right of the centre.
    if (world.x - worldCenter_.x > size / 2) world.x -= size;
    if (worldCenter_.x - world.x > size / 2) world.x += size;
    const Point local = screenPointForWorld(world);
    return toView == this ? local : convertPointToView(local, toView);
}

Coordinate2D MapView::convertPointToCoordinate(Point point, const View* fromView) const {
    const Point local = fromView == this ? point : convertPointFromView(point, fromView);
    return MercatorProjection::coordinate(worldForScreenPoint(local), 0);
}

// The only place that changes the region after construction. Longitude wraps, so x stays in [0,
// 256); latitude cannot wrap, so y is clamped. It tells the delegate nothing: callers bracket it
// with regionChanging() and regionSettled().
void MapView::applyRegion(Point worldCenter, double zoom) {
    const double size = MercatorProjection::kTileSize;
    worldCenter.x = std::fmod(worldCenter.x, size);
    // std::fmod keeps the sign of its argument: -10 stays -10 and becomes 246 here.
    if (worldCenter.x < 0) worldCenter.x += size;
    worldCenter.y = std::clamp(worldCenter.y, 0.0, size);
    zoom = clampZoom(zoom);
    if (worldCenter == worldCenter_ && zoom == zoom_) return;
    worldCenter_ = worldCenter;
    zoom_ = zoom;
    setNeedsLayout();
    setNeedsDisplay();
}

void MapView::regionChanging(bool animated) {
    // A change already under way absorbs the new one, for example a finger catching a fling. The
    // delegate gets no second will-change call, and the change counts as animated if one of its
    // parts was.
    if (changing_) {
        changeAnimated_ = changeAnimated_ || animated;
        return;
    }
    changing_ = true;
    changeAnimated_ = animated;
    if (auto target = delegate()) target->mapViewRegionWillChange(*this, animated);
}

void MapView::regionSettled(bool animated) {
    if (!changing_) return;
    // The flags are cleared before the delegate is called, so a delegate that moves the map from
    // the callback starts a fresh change.
    changing_ = false;
    const bool wasAnimated = changeAnimated_ || animated;
    changeAnimated_ = false;
    if (auto target = delegate()) target->mapViewRegionDidChange(*this, wasAnimated);
}

// Setters of one pass of the loop make one change: it settles once the pass is over.
void MapView::postSettled() {
    if (settlePosted_) return;
    settlePosted_ = true;
    Runtime::current().mainLoop().post([alive = std::weak_ptr<bool>(alive_), this] {
        if (alive.expired()) return;
        settlePosted_ = false;
        // If a gesture or animation took over before the posted block ran, the change is left open
        // for that motion to settle. Passing false still reports an interrupted animation as
        // animated, through changeAnimated_.
        if (motion_ == Motion::None) regionSettled(false);
    });
}

void MapView::animateTo(Point worldCenter, double zoom, double duration) {
    // An earlier animation or fling is stopped without settling, so its change carries on into
    // this one. The start values are read after that, so the new path begins where the map now
    // stands.
    stopMotion();
    regionChanging(true);
    // Go the short way round the antimeridian.
    const double size = MercatorProjection::kTileSize;
    // The target may leave [0, 256) on purpose: going from x = 250 to x = 5 aims at 261, a move of
    // 11 instead of -245. applyRegion() wraps each step.
    if (worldCenter.x - worldCenter_.x > size / 2) worldCenter.x -= size;
    if (worldCenter_.x - worldCenter.x > size / 2) worldCenter.x += size;
    animationFrom_ = worldCenter_;
    animationTo_ = worldCenter;
    zoomFrom_ = zoom_;
    zoomTo_ = clampZoom(zoom);
    animationStart_ = mapNow();
    animationDuration_ = duration;
    motion_ = Motion::Animation;
    auto& loop = Runtime::current().mainLoop();
    timer_ = ScopedTimer(loop.scheduleRepeating(seconds(kMapFrameInterval), [alive = std::weak_ptr<bool>(alive_), this] {
        if (!alive.expired()) step();
    }));
}

// Ends only the motions driven by the timer; a pan or pinch keeps its state because the fingers
// are still down. changing_ is left as it is, so the caller has to settle the change or continue
// it.
void MapView::stopMotion() {
    timer_.cancel();
    if (motion_ == Motion::Fling || motion_ == Motion::Animation) motion_ = Motion::None;
}

void MapView::step() {
    const double now = mapNow();
    if (motion_ == Motion::Animation) {
        // Progress comes from elapsed time, not from counted ticks, so late timer calls shorten
        // the number of frames but not the duration. A zero duration finishes on the first step.
        const double t = animationDuration_ > 0 ? std::clamp((now - animationStart_) / animationDuration_, 0.0, 1.0) : 1;
        const double e = mapEaseOut(t);
        const Point center{animationFrom_.x + (animationTo_.x - animationFrom_.x) * e,
                           animationFrom_.y + (animationTo_.y - animationFrom_.y) * e};
        // Zoom in log space moves evenly; the centre follows the eased path.
        applyRegion(center, zoomFrom_ + (zoomTo_ - zoomFrom_) * e);
        if (t >= 1) {
            timer_.cancel();
            // motion_ is reset before settling, so the delegate sees a map at rest and can start a
            // new motion that this step will not overwrite.
            motion_ = Motion::None;
            regionSettled(true);
        }
        return;
    }
    if (motion_ == Motion::Fling) {
        const double dt = std::max(0.0, now - lastStepTime_);
        lastStepTime_ = now;
        // Decay depends on the real time passed: a step of 1/60 s is 16.7 ms and keeps 0.995^16.7,
        // about 92% of the speed.
        const double keep = std::pow(kDecelerationRate, dt * 1000);
        const double scale = std::exp2(zoom_);
        // The centre moves against the finger's direction so the map appears to follow it;
        // dividing by the scale turns screen points into world units.
        applyRegion({worldCenter_.x - velocity_.x * dt / scale, worldCenter_.y - velocity_.y * dt / scale}, zoom_);
        velocity_ = {velocity_.x * keep, velocity_.y * keep};
        // The fling ends below 15 points per second. Exponential decay would never reach zero by
        // itself.
        if (std::hypot(velocity_.x, velocity_.y) < kMinFlingSpeed / 4) {
            timer_.cancel();
            motion_ = Motion::None;
            regionSettled(false);
        }
    }
}

void MapView::touchesBegan(const TouchSet&, const Event& event) { handleTouches(event); }
void MapView::touchesMoved(const TouchSet&, const Event& event) { handleTouches(event); }

// Works from the touches still down in the event rather than from the set passed in, so
// touchesEnded() can call it too and have the remaining finger take over. Two or more fingers
// pinch, using the first two; one pans.
void MapView::handleTouches(const Event& event) {
    std::vector<Point> down;
    for (const auto& touch : event.touchesForView(this)) {
        if (touch->phase() != TouchPhase::Ended && touch->phase() != TouchPhase::Cancelled) {
            down.push_back(touch->locationInView(this));
        }
    }
    if (down.size() >= 2) {
        // At least one point, so fingers that meet can cause neither a division by zero nor the
        // logarithm of zero.
        const double distance = std::max(1.0, std::hypot(down[1].x - down[0].x, down[1].y - down[0].y));
        const Point middle{(down[0].x + down[1].x) / 2, (down[0].y + down[1].y) / 2};
        // The first pinch event only records the start. Later ones are computed from that start
        // and not from the previous event, so rounding does not build up.
        if (motion_ != Motion::Pinch) {
            stopMotion();
            motion_ = Motion::Pinch;
            pinchStartDistance_ = distance;
            pinchStartZoom_ = zoom_;
            pinchAnchorWorld_ = worldForScreenPoint(middle);
            return;
        }
        // Doubling the distance from 100 to 200 adds log2(2) = 1 level; halving it takes one away.
        const double zoom = clampZoom(pinchStartZoom_ + std::log2(distance / pinchStartDistance_));
        const double scale = std::exp2(zoom);
        const Rect b = bounds();
        // Solves for the centre that keeps the world point first found between the fingers under
        // their present midpoint. Moving both fingers together therefore pans. The clamped zoom
        // must be used here, or the map would slide at the zoom limits.
        const Point center{pinchAnchorWorld_.x - (middle.x - b.midX()) / scale,
                           pinchAnchorWorld_.y - (middle.y - b.midY()) / scale};
        if (center != worldCenter_ || zoom != zoom_) regionChanging(false);
        applyRegion(center, zoom);
        return;
    }
    if (down.size() != 1) return;
    const Point at = down.front();
    const double now = event.timestamp();
    if (motion_ != Motion::Pan) {
        // A new finger (or the one left after a pinch) starts a pan from where it is.
        const bool caught = motion_ == Motion::Fling || motion_ == Motion::Animation;
        stopMotion();
        motion_ = Motion::Pan;
        panLast_ = at;
        // A touch that catches a moving map is never a tap. It counts as moved at once, so lifting
        // it goes on to settle the change that the fling or animation had opened.
        panMoved_ = caught;
        samples_.clear();
        samples_.push_back({now, at});
        return;
    }
    const double dx = at.x - panLast_.x;
    const double dy = at.y - panLast_.y;
    // Measured from the touch-down sample, which stays in front because nothing is added until the
    // slop is passed. panLast_ stays there as well, so the first real move covers the whole
    // distance and the map does not lag behind the finger.
    if (!panMoved_ && std::hypot(at.x - samples_.front().location.x, at.y - samples_.front().location.y) < kMapTapSlop) {
        return;
    }
    if (!panMoved_) {
        panMoved_ = true;
        regionChanging(false);
    }
    const double scale = std::exp2(zoom_);
    applyRegion({worldCenter_.x - dx / scale, worldCenter_.y - dy / scale}, zoom_);
    panLast_ = at;
    samples_.push_back({now, at});
    // Old samples go, so the speed at lift-off reflects the last tenth of a second and not the
    // whole drag.
    std::erase_if(samples_, [now](const Sample& s) { return now - s.time > kMapVelocityWindow; });
}

void MapView::touchesEnded(const TouchSet& touches, const Event& event) {
    std::size_t stillDown = 0;
    for (const auto& touch : event.touchesForView(this)) {
        if (touch->phase() != TouchPhase::Ended && touch->phase() != TouchPhase::Cancelled) ++stillDown;
    }
    if (motion_ == Motion::Pinch) {
        if (stillDown == 0) {
            motion_ = Motion::None;
            regionSettled(false);
        } else {
            // Clearing the state makes handleTouches() treat the remaining finger as new.
            // Otherwise the pan would start from an old position and the map would jump.
            motion_ = Motion::None;  // the remaining finger pans from where it is
            handleTouches(event);
        }
        return;
    }
    if (motion_ != Motion::Pan || stillDown > 0) return;
    motion_ = Motion::None;
    if (!panMoved_) {
        const auto& touch = touches.front();
        if (touch && touch->tapCount() == 2) {
            const Point at = touch->locationInView(this);
            const double zoom = clampZoom(zoom_ + 1);
            // Zoom about the tap: the tapped point stays under the finger.
            const Point anchor = worldForScreenPoint(at);
            // Tapping 100 points right of the middle while going from zoom 14 to 15: the anchor is
            // 100/16384 from the centre and the new centre is 100/32768 short of it, so the map
            // moves 50 old points towards the tap.
            const double scale = std::exp2(zoom);
            const Rect b = bounds();
            animateTo({anchor.x - (at.x - b.midX()) / scale, anchor.y - (at.y - b.midY()) / scale}, zoom,
                      kDoubleTapDuration);
        } else if (auto selected = selected_.lock()) {
            deselectAnnotationView(*selected);
        }
        return;
    }
    const double now = event.timestamp();
    // Trimmed again at lift-off: a finger that rested for more than the window leaves fewer than
    // two samples, so the speed is zero and no fling starts.
    std::erase_if(samples_, [now](const Sample& s) { return now - s.time > kMapVelocityWindow; });
    if (samples_.size() >= 2) {
        const Sample& first = samples_.front();
        const Sample& last = samples_.back();
        const double dt = last.time - first.time;
        if (dt > 0) velocity_ = {(last.location.x - first.location.x) / dt, (last.location.y - first.location.y) / dt};
    } else {
        velocity_ = {};
    }
    if (std::hypot(velocity_.x, velocity_.y) < kMinFlingSpeed) {
        regionSettled(false);
        return;
    }
    // The change stays open here; step() settles it when the fling runs out, so a drag and its
    // fling are one change to the delegate.
    motion_ = Motion::Fling;
    lastStepTime_ = mapNow();
    auto& loop = Runtime::current().mainLoop();
    timer_ = ScopedTimer(loop.scheduleRepeating(seconds(kMapFrameInterval), [alive = std::weak_ptr<bool>(alive_), this] {
        if (!alive.expired()) step();
    }));
}

void MapView::touchesCancelled(const TouchSet&, const Event&) {
    // A cancelled gesture settles where it is, without a fling. Timer-driven motions are not
    // touched.
    if (motion_ == Motion::Pan || motion_ == Motion::Pinch) {
        motion_ = Motion::None;
        regionSettled(false);
    }
}

void MapView::setShowsScale(bool shows) { scaleBar_->setHidden(!shows); }
bool MapView::showsScale() const { return !scaleBar_->isHidden(); }

void MapView::setScaleBarOrigin(Point origin) {
    Rect frame = scaleBar_->frame();
    frame.origin = origin;
    scaleBar_->setFrame(frame);
}

void MapView::setShowsUserLocation(bool shows) {
    if (showsUserLocation_ == shows) return;
    showsUserLocation_ = shows;
    setNeedsDisplay();
}

void MapView::setUserLocation(std::optional<Coordinate2D> location) {
    // An invalid location leaves the last dot in place, while an empty one removes it.
    if (location && !MercatorProjection::isValid(*location)) return;
    userLocation_ = location;
    setNeedsDisplay();
}

std::shared_ptr<PinAnnotationView> MapView::makeView(const std::shared_ptr<MapAnnotation>& annotation) {
    std::shared_ptr<PinAnnotationView> view;
    if (auto target = delegate()) view = target->mapViewViewForAnnotation(*this, annotation);
    if (!view) view = std::make_shared<PinAnnotationView>(annotation, "pin");
    // The delegate may hand back a view that was bound to another annotation, so it is bound to
    // this one before use.
    if (view->annotation() != annotation) view->setAnnotation(annotation);
    return view;
}

void MapView::addAnnotation(std::shared_ptr<MapAnnotation> annotation) { addAnnotations({std::move(annotation)}); }

void MapView::addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations) {
    for (const auto& annotation : annotations) {
        // Null entries and annotations already on the map are skipped, so there is one pin per
        // annotation, also when the list holds the same one twice.
        if (!annotation || viewForAnnotation(annotation.get())) continue;
        auto view = makeView(annotation);
        pins_.push_back({annotation, view});
        // Pins go in below the scale bar, so it stays readable above them.
        insertSubviewBelow(view, scaleBar_.get());
        const Point point = convertCoordinateToPoint(annotation->coordinate(), this);
        view->setCenter(view->frameAt(point).center());
        if (view->animatesDrop()) {
            // Falls from above the view's top edge onto its point.
            const double fall = std::max(point.y + view->bounds().size.height, 1.0);
            view->setTransform(AffineTransform::translation(0, -fall));
            View::animateWithDuration(PinAnnotationView::kDropDuration, 0, ViewAnimationOptions::CurveEaseIn,
                                      [view] { view->setTransform(AffineTransform::identity()); });
        }
    }
    setNeedsLayout();
}

void MapView::removeAnnotation(const MapAnnotation* annotation) {
    const auto it = std::find_if(pins_.begin(), pins_.end(), [&](const Pin& pin) { return pin.annotation.get() == annotation; });
    if (it == pins_.end()) return;
    // Removing the selected pin clears the selection without a deselect call to the delegate.
    if (selected_.lock() == it->view) selected_.reset();
    it->view->removeFromSuperview();
    pins_.erase(it);
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations) {
    for (const auto& annotation : annotations) removeAnnotation(annotation.get());
}

void MapView::removeAllAnnotations() {
    for (const auto& pin : pins_) pin.view->removeFromSuperview();
    pins_.clear();
    selected_.reset();
}

std::vector<std::shared_ptr<MapAnnotation>> MapView::annotations() const {
    std::vector<std::shared_ptr<MapAnnotation>> all;
    all.reserve(pins_.size());
    for (const auto& pin : pins_) all.push_back(pin.annotation);
    return all;
}

std::shared_ptr<PinAnnotationView> MapView::viewForAnnotation(const MapAnnotation* annotation) const {
    for (const auto& pin : pins_) {
        if (pin.annotation.get() == annotation) return pin.view;
    }
    return nullptr;
}

void MapView::selectAnnotationView(PinAnnotationView& view) {
    auto previous = selected_.lock();
    if (previous.get() == &view) return;
    // The old selection is fully cleared first, so the delegate hears the deselect before the
    // select.
    if (previous) deselectAnnotationView(*previous);
    const auto it = std::find_if(pins_.begin(), pins_.end(), [&](const Pin& pin) { return pin.view.get() == &view; });
    if (it == pins_.end()) return;
    selected_ = it->view;
    view.setSelected(true);
    bringSubviewToFront(&view);
    // The scale bar is raised after the pin, which would otherwise cover it.
    bringSubviewToFront(scaleBar_.get());
    if (auto target = delegate()) target->mapViewDidSelectAnnotationView(*this, view);
}

void MapView::deselectAnnotationView(PinAnnotationView& view) {
    // Does nothing for a view that is not the selected one, so the delegate gets no deselect call
    // without a selection behind it.
    if (selected_.lock().get() != &view) return;
    selected_.reset();
    view.setSelected(false);
    if (auto target = delegate()) target->mapViewDidDeselectAnnotationView(*this, view);
}

void MapView::annotationViewDragStateChanged(PinAnnotationView& view, PinAnnotationView::DragState state) {
    if (auto target = delegate()) target->mapViewAnnotationViewDragStateChanged(*this, view, state);
}

void MapView::setOfflineTiles(TileLoader::OfflineTiles offline) { loader_->setOfflineTiles(std::move(offline)); }

int MapView::tileZoom() const {
    // Rounding to the nearest level keeps tiles between about 0.71 and 1.41 of their size. Past
    // level 18 they are only enlarged: zoom 20 draws level 18 tiles at four times the side.
    return std::clamp(static_cast<int>(std::lround(zoom_)), kMinTileZoom, kMaxTileZoom);
}

void MapView::didMoveToWindow() { setNeedsLayout(); }

// Runs after a region change asked for layout, so several moves before one layout cost one round
// of placing pins and requesting tiles. Metres per point depend on latitude as well as zoom, so
// the scale bar is updated for moves too.
void MapView::layoutSubviews() {
    placeAnnotationViews();
    scaleBar_->setMetersPerPoint(MercatorProjection::metersPerPoint(centerCoordinate().latitude, zoom_));
    requestVisibleTiles();
}

void MapView::placeAnnotationViews() {
    for (const auto& pin : pins_) {
        // A pin being dragged follows the finger; placing it from its annotation's coordinate
        // would pull it back.
        if (pin.view->dragState() != PinAnnotationView::DragState::None) continue;
        const Point point = convertCoordinateToPoint(pin.annotation->coordinate(), this);
        pin.view->setCenter(pin.view->frameAt(point).center());
    }
}

void MapView::requestVisibleTiles() {
    const Rect b = bounds();
    if (b.size.width <= 0 || b.size.height <= 0) return;
    const int z = tileZoom();
    const double scale = std::exp2(zoom_ - z);
    const double worldScale = std::exp2(z);
    // The view's top-left corner in points of level z, where each tile is 256 wide. The view's
    // size is divided by the leftover scale: at zoom 14.4 it is 2^0.4, about 1.32, so 320 screen
    // points span about 242 tile points.
    const Point topLeft{worldCenter_.x * worldScale - b.size.width / 2 / scale,
                        worldCenter_.y * worldScale - b.size.height / 2 / scale};
    const int count = 1 << z;
    const int x0 = static_cast<int>(std::floor(topLeft.x / kTileSize));
    const int x1 = static_cast<int>(std::floor((topLeft.x + b.size.width / scale) / kTileSize));
    // Rows stop at the world's edges, while columns may run past them because the world repeats
    // sideways.
    const int y0 = std::max(0, static_cast<int>(std::floor(topLeft.y / kTileSize)));
    const int y1 = std::min(count - 1, static_cast<int>(std::floor((topLeft.y + b.size.height / scale) / kTileSize)));
    std::set<TileKey> wanted;
    // Centre tiles first: the loader serves the newest request first.
    std::vector<TileKey> keys;
    for (int y = y0; y <= y1; ++y) {
        // Wraps columns, including negative ones, where % gives a negative result: at level 2
        // there are 4 columns, so -1 becomes 3 and 4 becomes 0.
        for (int x = x0; x <= x1; ++x) keys.push_back({z, ((x % count) + count) % count, y});
    }
    // Half a tile is taken off because tile x spans x to x + 1, so keys are compared by their
    // tiles' middles.
    const double cx = (topLeft.x + b.size.width / 2 / scale) / kTileSize - 0.5;
    const double cy = (topLeft.y + b.size.height / 2 / scale) / kTileSize - 0.5;
    std::sort(keys.begin(), keys.end(), [&](TileKey a, TileKey c) {
        // Sorted farthest first, so the tiles nearest the centre are requested last and are the
        // newest.
        return std::hypot(a.x - cx, a.y - cy) > std::hypot(c.x - cx, c.y - cy);
    });
    for (const TileKey key : keys) {
        wanted.insert(key);
        if (!loader_->tile(key)) loader_->request(key);
    }
    // The predicate holds for the keys this layout wants, which sets them apart from waiting
    // requests of an earlier region.
    loader_->dropWaiting([&](TileKey key) { return wanted.contains(key); });
}

void MapView::draw(GraphicsContext& context, const Rect& rect) {
    const Rect b = bounds();
    const int z = tileZoom();
    const double scale = std::exp2(zoom_ - z);
    const double worldScale = std::exp2(z);
    const double side = kTileSize * scale;
    const Point topLeft{worldCenter_.x * worldScale - b.size.width / 2 / scale,
                        worldCenter_.y * worldScale - b.size.height / 2 / scale};
    const int count = 1 << z;
    // Only the tiles touching the dirty rectangle are visited, using the same grid as
    // requestVisibleTiles(). Nothing is requested here.
    const int x0 = static_cast<int>(std::floor((topLeft.x + (rect.minX() - b.minX()) / scale) / kTileSize));
    const int x1 = static_cast<int>(std::floor((topLeft.x + (rect.maxX() - b.minX()) / scale) / kTileSize));
    const int y0 = std::max(0, static_cast<int>(std::floor((topLeft.y + (rect.minY() - b.minY()) / scale) / kTileSize)));
    const int y1 =
        std::min(count - 1, static_cast<int>(std::floor((topLeft.y + (rect.maxY() - b.minY()) / scale) / kTileSize)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const TileKey key{z, ((x % count) + count) % count, y};
            // Placed by the unwrapped column, so copies of one tile on both sides of the
            // antimeridian each get their own position.
            const Rect tileRect(b.minX() + (x * kTileSize - topLeft.x) * scale, b.minY() + (y * kTileSize - topLeft.y) * scale,
                                side, side);
            if (const ImagePtr image = loader_->tile(key)) {
                context.drawImage(*image, tileRect);
                continue;
            }
            // A level above stands in, scaled up, until the tile arrives.
            TileKey parent = key;
            for (int up = 1; up <= kMapFallbackLevels && parent.z > 0; ++up) {
                parent = parent.parent();
                const ImagePtr image = loader_->tile(parent);
                if (!image) continue;
                const double parentSide = side * (1 << up);
                const int mask = (1 << up) - 1;
                // The low bits of the key tell where the tile lies inside its ancestor. Two levels
                // up the mask is 3, so column 13 gives 13 & 3 = 1: the ancestor starts one tile to
                // the left and is four tiles wide.
                const Rect parentRect(tileRect.minX() - (key.x & mask) * side, tileRect.minY() - (key.y & mask) * side,
                                      parentSide, parentSide);
                context.save();
                // Without the clip the enlarged ancestor would paint over neighbouring tiles
                // already drawn.
                context.clipToRect(tileRect);
                context.drawImage(*image, parentRect);
                context.restore();
                break;
            }
        }
    }
    // Drawn after the tiles so they do not cover it: a pale halo, a white ring and a blue core,
    // each smaller and on top of the last.
    if (showsUserLocation_ && userLocation_) {
        const Point at = convertCoordinateToPoint(*userLocation_, this);
        context.setFillColor(Color(0.2, 0.5, 1, 0.2));
        context.fillEllipse(Rect(at.x - 14, at.y - 14, 28, 28));
        context.setFillColor(Color::white());
        context.fillEllipse(Rect(at.x - 7, at.y - 7, 14, 14));
        context.setFillColor(Color(0.16, 0.47, 1));
        context.fillEllipse(Rect(at.x - 5, at.y - 5, 10, 10));
    }
}

}  // namespace kit
