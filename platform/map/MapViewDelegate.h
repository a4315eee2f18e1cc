#pragma once

#include "platform/map/PinAnnotationView.h"

#include <memory>

namespace kit {

class MapAnnotation;
class MapView;

// What a map view tells its delegate, on the main thread. Every operation is optional.
class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;

    // The visible region starts to change (a gesture, an animation or a setter).
    virtual void mapViewRegionWillChange(MapView& mapView, bool animated) {
        (void)mapView;
        (void)animated;
    }
    // The visible region has settled after a change: once per change, after any animation or
    // deceleration has ended.
    virtual void mapViewRegionDidChange(MapView& mapView, bool animated) {
        (void)mapView;
        (void)animated;
    }
    // The view for a newly added annotation; null for the standard pin.
    virtual std::shared_ptr<PinAnnotationView> mapViewViewForAnnotation(MapView& mapView,
                                                                        const std::shared_ptr<MapAnnotation>& annotation) {
        (void)mapView;
        (void)annotation;
        return nullptr;
    }
    virtual void mapViewDidSelectAnnotationView(MapView& mapView, PinAnnotationView& view) {
        (void)mapView;
        (void)view;
    }
    virtual void mapViewDidDeselectAnnotationView(MapView& mapView, PinAnnotationView& view) {
        (void)mapView;
        (void)view;
    }
    virtual void mapViewAnnotationViewDragStateChanged(MapView& mapView, PinAnnotationView& view,
                                                       PinAnnotationView::DragState state) {
        (void)mapView;
        (void)view;
        (void)state;
    }
};

}  // namespace kit
