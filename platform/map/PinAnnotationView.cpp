/*
 * Draws one map pin and turns touches on it into either a selection or a drag. A new image, offset
 * or annotation asks the enclosing map for layout, and that map is found by walking up the
 * superviews. Selection, the callout flag and the annotation's title together decide whether the
 * callout shows, and updateCallout settles this for the setters concerned. A touch records where
 * it began, becomes a drag once it leaves a small slop, and then ends by writing a new coordinate
 * or, if cancelled, by restoring the old centre.
 */
#include "platform/map/PinAnnotationView.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/map/MapAnnotation.h"
#include "platform/map/MapView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"

#include <cmath>
#include <numbers>

namespace kit {
namespace {

constexpr double kPinCalloutHeight = 26;
constexpr double kPinCalloutPadding = 10;
// Finger travel that turns a tap into a drag: a move of (2, 3) is 3.6 and still a tap, (3, 3) is
// 4.2 and starts the drag.
constexpr double kPinDragSlop = 4;

}  // namespace

PinAnnotationView::PinAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier)
    : View(Rect(0, 0, kDefaultWidth, kDefaultHeight)),
      annotation_(std::move(annotation)),
      reuseIdentifier_(std::move(reuseIdentifier)) {}

void PinAnnotationView::setAnnotation(std::shared_ptr<MapAnnotation> annotation) {
    annotation_ = std::move(annotation);
    updateCallout();
    if (auto* map = mapView()) map->setNeedsLayout();
}

void PinAnnotationView::setImage(ImagePtr image) {
    image_ = std::move(image);
    // Read before the resize and put back after it, so the new size spreads evenly around the same
    // centre until the map lays the pin out again.
    const Point center = this->center();
    const Size size = image_ ? image_->size() : Size(kDefaultWidth, kDefaultHeight);
    setBounds(Rect(0, 0, size.width, size.height));
    setCenter(center);
    setNeedsDisplay();
    setNeedsLayout();
    if (auto* map = mapView()) map->setNeedsLayout();
}

void PinAnnotationView::setCenterOffset(Point offset) {
    centerOffset_ = offset;
    if (auto* map = mapView()) map->setNeedsLayout();
}

void PinAnnotationView::setCanShowCallout(bool shows) {
    canShowCallout_ = shows;
    updateCallout();
}

void PinAnnotationView::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    updateCallout();
}

bool PinAnnotationView::isCalloutShown() const { return callout_ && !callout_->isHidden(); }

// For the default 20 by 32 pin and no offset, the point (100, 200) gives the frame (90, 168, 20,
// 32), whose bottom centre is the point. touchesEnded inverts this, so change both together.
Rect PinAnnotationView::frameAt(Point point) const {
    const Rect bounds = this->bounds();
    return Rect(point.x - bounds.size.width / 2 + centerOffset_.x, point.y - bounds.size.height + centerOffset_.y,
                bounds.size.width, bounds.size.height);
}

// The pointer is borrowed from the view tree and is null while the pin is outside a map, so
// callers test it.
MapView* PinAnnotationView::mapView() const {
    for (auto view = superview(); view; view = view->superview()) {
        if (auto* map = dynamic_cast<MapView*>(view.get())) return map;
    }
    return nullptr;
}

// The label is created on first need and afterwards hidden rather than removed, so later
// selections reuse it.
void PinAnnotationView::updateCallout() {
    const bool shows = selected_ && canShowCallout_ && annotation_ && !annotation_->title().empty();
    if (!shows) {
        if (callout_) callout_->setHidden(true);
        return;
    }
    if (!callout_) {
        callout_ = std::make_shared<Label>();
        callout_->setBackgroundColor(Color::white(0.95));
        callout_->setTextAlignment(TextAlignment::Center);
        callout_->setFont(Font::systemFont(13));
        callout_->setClipsToBounds(true);
        addSubview(callout_);
    }
    callout_->setText(annotation_->title());
    callout_->setHidden(false);
    setNeedsLayout();
}

void PinAnnotationView::layoutSubviews() {
    if (!callout_ || callout_->isHidden()) return;
    const double width = TextMeasurer::lineSize(callout_->text(), callout_->font()).width + 2 * kPinCalloutPadding;
    const Rect bounds = this->bounds();
    // Centred on the pin with a gap of 4 above it: text 60 wide gives a width of 80, so on a 20
    // wide pin x is -30 and y is -30.
    callout_->setFrame(Rect((bounds.size.width - width) / 2, -kPinCalloutHeight - 4, width, kPinCalloutHeight));
}

// The callout lies outside the pin's bounds, so the base test alone would miss touches on it.
bool PinAnnotationView::pointInside(Point point, const Event* event) const {
    if (View::pointInside(point, event)) return true;
    return isCalloutShown() && callout_->frame().contains(point);
}

void PinAnnotationView::draw(GraphicsContext& context, const Rect&) {
    const Rect bounds = this->bounds();
    if (image_) {
        context.drawImage(*image_, bounds);
        return;
    }
    const double radius = bounds.size.width / 2;
    Path pin;
    pin.moveTo({radius, bounds.size.height});
    // The arc leaves a quarter turn open at the bottom, where straight sides run to the tip set by
    // moveTo.
    pin.addArc({radius, radius}, radius - 1, std::numbers::pi * 0.75, std::numbers::pi * 2.25, true);
    pin.closeSubpath();
    context.setFillColor(Color(0.87, 0.2, 0.17));
    context.fillPath(pin);
    context.setFillColor(Color::white());
    context.fillEllipse(Rect(radius - 3, radius - 3, 6, 6));
}

void PinAnnotationView::touchesBegan(const TouchSet& touches, const Event&) {
    if (touches.empty()) return;
    // Measured in the superview because the pin itself moves during a drag, which would shift its
    // own coordinates under the finger.
    touchStart_ = (*touches.begin())->locationInView(superview().get());
    centerAtStart_ = center();
    moved_ = false;
}

void PinAnnotationView::touchesMoved(const TouchSet& touches, const Event&) {
    if (!draggable_ || touches.empty()) return;
    const Point at = (*touches.begin())->locationInView(superview().get());
    const double dx = at.x - touchStart_.x;
    const double dy = at.y - touchStart_.y;
    // Tested until the drag starts; after that, coming back near the start still moves the pin.
    if (!moved_ && std::hypot(dx, dy) < kPinDragSlop) return;
    auto* map = mapView();
    if (!moved_) {
        moved_ = true;
        dragState_ = DragState::Starting;
        if (map) map->annotationViewDragStateChanged(*this, DragState::Starting);
        dragState_ = DragState::Dragging;
        if (map) map->annotationViewDragStateChanged(*this, DragState::Dragging);
    }
    // Offsets count from the recorded start, not from the previous event, so rounding does not
    // build up over a long drag.
    setCenter({centerAtStart_.x + dx, centerAtStart_.y + dy});
}

void PinAnnotationView::touchesEnded(const TouchSet&, const Event&) {
    auto* map = mapView();
    // No drag began, so this is a tap. That includes a long slide on a pin that is not draggable.
    if (!moved_) {
        if (map) map->selectAnnotationView(*this);
        return;
    }
    moved_ = false;
    if (map && annotation_) {
        // The annotation's point is the bottom centre of the view, less the offset.
        const Rect frame = this->frame();
        const Point bottom{frame.midX() - centerOffset_.x, frame.maxY() - centerOffset_.y};
        // Stored before the Ending notice, so the map can already read the new coordinate while
        // handling it.
        annotation_->setCoordinate(map->convertPointToCoordinate(bottom, superview().get()));
    }
    dragState_ = DragState::Ending;
    if (map) map->annotationViewDragStateChanged(*this, DragState::Ending);
    dragState_ = DragState::None;
    if (map) map->setNeedsLayout();
}

void PinAnnotationView::touchesCancelled(const TouchSet&, const Event&) {
    if (!moved_) return;
    moved_ = false;
    // The annotation's coordinate is written in touchesEnded alone, so putting the centre back
    // undoes the whole drag.
    setCenter(centerAtStart_);
    dragState_ = DragState::Canceling;
    if (auto* map = mapView()) map->annotationViewDragStateChanged(*this, DragState::Canceling);
    dragState_ = DragState::None;
}

}  // namespace kit
