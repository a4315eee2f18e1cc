#pragma once

#include "platform/core/TimerHandle.h"
#include "platform/graphics/Point.h"
#include "platform/map/ClusterManager.h"
#include "platform/map/PinAnnotationView.h"
#include "platform/map/TileLoader.h"
#include "platform/services/LocationTypes.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit {

class MapAnnotation;
class MapViewDelegate;
class ScaleBarView;

// A slippy map: Web Mercator over 256-point raster tiles of an XYZ tile server (TileLoader), north
// up and flat. The region is a centre coordinate and a float zoom level kept within the minimum
// and maximum. One finger pans (and flings, slowing down), two fingers pinch about their midpoint,
// a double tap zooms in one level about the tap; setters can move the map with a short animation.
// The delegate hears regionWillChange when a change starts and regionDidChange once it has
// settled (after the gesture, fling or animation; setters in one pass of the loop are one change).
//
// Tiles missing at the drawn level are stood in for by a loaded tile of a level above, scaled.
// Annotations are shown by pin views (from the delegate, or standard pins) standing on their
// points; a scale bar and a user-location dot can be shown. Main thread only.
class MapView : public View {
public:
    static constexpr double kTileSize = 256;
    static constexpr double kAnimationDuration = 0.3;
    static constexpr double kDoubleTapDuration = 0.25;
    static constexpr double kMinFlingSpeed = 60;      // points per second
    static constexpr double kDecelerationRate = 0.995;  // speed kept per millisecond
    static constexpr int kMaxTileZoom = 18;
    static constexpr int kMinTileZoom = 0;

    // Tiles from the settings' "map.tileUrl" through the shared URL session (when one exists),
    // cached on disk in Library/Caches/MapTiles of the current runtime.
    explicit MapView(const Rect& frame);
    // Tiles through `fetch` with the configuration (tests, benchmarks).
    MapView(const Rect& frame, TileLoader::Configuration configuration, TileLoader::Fetch fetch);
    ~MapView() override;

    void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }

    // The region.
    Coordinate2D centerCoordinate() const;
    void setCenterCoordinate(Coordinate2D coordinate, bool animated = false);
    double zoomLevel() const { return zoom_; }
    void setZoomLevel(double zoom, bool animated = false);
    double minZoomLevel() const { return minZoom_; }
    double maxZoomLevel() const { return maxZoom_; }
    void setMinZoomLevel(double zoom);
    void setMaxZoomLevel(double zoom);
    // The coordinates the view shows.
    CoordinateBounds visibleBounds() const;
    // Whether an animation, a gesture or a fling is moving the map.
    bool isMoving() const;

    // Points of this view's coordinate space (or of `view`'s) to and from coordinates.
    Point convertCoordinateToPoint(Coordinate2D coordinate, const View* toView) const;
    Coordinate2D convertPointToCoordinate(Point point, const View* fromView) const;

    // The scale bar, at a point of this view.
    void setShowsScale(bool shows);
    bool showsScale() const;
    void setScaleBarOrigin(Point origin);
    ScaleBarView& scaleBar() const { return *scaleBar_; }
    // The map is always north up and flat; the switches are kept for callers that set them.
    void setRotateEnabled(bool enabled) { rotateEnabled_ = enabled; }
    bool isRotateEnabled() const { return rotateEnabled_; }
    void setOverlookingEnabled(bool enabled) { overlookingEnabled_ = enabled; }
    bool isOverlookingEnabled() const { return overlookingEnabled_; }

    // The user-location dot.
    void setShowsUserLocation(bool shows);
    bool showsUserLocation() const { return showsUserLocation_; }
    void setUserLocation(std::optional<Coordinate2D> location);
    std::optional<Coordinate2D> userLocation() const { return userLocation_; }

    // Annotations, in the order added; each gets its view at once.
    void addAnnotation(std::shared_ptr<MapAnnotation> annotation);
    void addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
    void removeAnnotation(const MapAnnotation* annotation);
    void removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
    void removeAllAnnotations();
    std::vector<std::shared_ptr<MapAnnotation>> annotations() const;
    std::shared_ptr<PinAnnotationView> viewForAnnotation(const MapAnnotation* annotation) const;
    void selectAnnotationView(PinAnnotationView& view);
    void deselectAnnotationView(PinAnnotationView& view);
    // Called by a pin view while a finger drags it.
    void annotationViewDragStateChanged(PinAnnotationView& view, PinAnnotationView::DragState state);

    TileLoader& tileLoader() { return *loader_; }
    // Installed offline maps, asked before the disk cache and the network.
    void setOfflineTiles(TileLoader::OfflineTiles offline);
    // The tile level drawn at the current zoom.
    int tileZoom() const;

    void draw(GraphicsContext& context, const Rect& rect) override;
    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void didMoveToWindow() override;

private:
    enum class Motion { None, Pan, Pinch, Fling, Animation };

    struct Sample {
        double time;
        Point location;
    };

    void setUp();
    double clampZoom(double zoom) const;
    // The centre as a point of the world square at zoom 0.
    Point worldCenterFor(Coordinate2D coordinate) const;
    Point screenPointForWorld(Point world0) const;
    Point worldForScreenPoint(Point point) const;
    void applyRegion(Point worldCenter, double zoom);
    void regionChanging(bool animated);
    void regionSettled(bool animated);
    void postSettled();
    void animateTo(Point worldCenter, double zoom, double duration);
    void stopMotion();
    void step();
    void requestVisibleTiles();
    void placeAnnotationViews();
    std::shared_ptr<PinAnnotationView> makeView(const std::shared_ptr<MapAnnotation>& annotation);
    void handleTouches(const Event& event);

    std::weak_ptr<MapViewDelegate> delegate_;
    std::unique_ptr<TileLoader> loader_;
    std::shared_ptr<ScaleBarView> scaleBar_;

    Point worldCenter_;  // at zoom 0
    double zoom_ = 14;
    double minZoom_ = 3;
    double maxZoom_ = 19;
    bool rotateEnabled_ = true;
    bool overlookingEnabled_ = true;
    bool showsUserLocation_ = false;
    std::optional<Coordinate2D> userLocation_;

    struct Pin {
        std::shared_ptr<MapAnnotation> annotation;
        std::shared_ptr<PinAnnotationView> view;
    };
    std::vector<Pin> pins_;
    std::weak_ptr<PinAnnotationView> selected_;

    // Motion.
    Motion motion_ = Motion::None;
    bool changing_ = false;
    bool changeAnimated_ = false;
    bool settlePosted_ = false;
    ScopedTimer timer_;
    std::vector<Sample> samples_;
    Point velocity_;
    double lastStepTime_ = 0;
    Point animationFrom_;
    Point animationTo_;
    double zoomFrom_ = 0;
    double zoomTo_ = 0;
    double animationStart_ = 0;
    double animationDuration_ = 0;
    // Pinch.
    double pinchStartDistance_ = 0;
    double pinchStartZoom_ = 0;
    Point pinchAnchorWorld_;
    // Pan.
    Point panLast_;
    bool panMoved_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kit
