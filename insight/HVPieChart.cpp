/*
 * Draws a pie of slice layers from a data source, sweeps them open and lets a touch select a
 * slice. reloadData replaces the slices, turns values into angles, adds the arc animations and
 * starts a repeating timer. On each tick updateTimerFired rebuilds the wedges from the presented
 * angles, until no sweep is left. The touch handlers hit-test those same paths, and on lift
 * notifyDelegateOfSelectionChangeFrom moves the slices and calls the delegate. These steps share
 * slices_, selectedIndex_ (-1 for none) and pieCenter_, which is in the pie view's own
 * coordinates.
 */
#include "insight/HVPieChart.h"

#include "insight/SliceLabelLayer.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/graphics/Path.h"
#include "platform/layers/Transaction.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Depth of a slice at rest. New slices start at 0 and are raised to it at the end of a load; the
// touched one goes far above it.
constexpr double kPieChartRestingZ = 100;

}  // namespace

HVPieChart::HVPieChart(const kit::Rect& frame) : kit::View(frame) {
    pieView_ = std::make_shared<kit::View>(kit::Rect{0, 0, frame.size.width, frame.size.height});
    pieView_->setBackgroundColor(kit::Color::clear());
    pieView_->setUserInteractionEnabled(false);
    addSubview(pieView_);
    pieCenter_ = {frame.size.width / 2, frame.size.height / 2};
    // The 10 points leave a margin around the pie. A 300 by 300 frame gives radius 140, labels at
    // 70, a selection offset of 14 and a 14 point font.
    pieRadius_ = std::min(frame.size.width / 2, frame.size.height / 2) - 10;
    labelRadius = pieRadius_ / 2;
    selectedSliceOffsetRadius = std::max(pieRadius_ / 10, 10.0);
    // Whole points: the radius truncated, then divided in integers.
    const auto labelSize = static_cast<long>(std::trunc(pieRadius_)) / 10;
    labelFont = kit::Font::boldSystemFont(static_cast<double>(std::max(labelSize, 5L)));
}

// The label radius, selection offset and label font keep the values derived from the frame; only
// the centre and radius change here.
HVPieChart::HVPieChart(const kit::Rect& frame, kit::Point center, double radius) : HVPieChart(frame) {
    setPieCenter(center);
    setPieRadius(radius);
}

HVPieChart::~HVPieChart() = default;

// The centre is given in the chart's coordinates and moves the whole pie view. pieCenter_ stays
// the middle of that view's bounds, because wedges and labels are placed inside it.
void HVPieChart::setPieCenter(kit::Point center) {
    pieView_->setCenter(center);
    const auto size = pieView_->bounds().size;
    pieCenter_ = {size.width / 2, size.height / 2};
}

// Resizes the pie view around its present centre. With centre (150, 150) and radius 100 the frame
// is (50, 50, 200, 200) and pieCenter_ becomes (100, 100). Wedges already drawn keep their old
// path until the next redraw.
void HVPieChart::setPieRadius(double radius) {
    const kit::Point center = pieView_->center();
    pieView_->setFrame({center.x - radius, center.y - radius, 2 * radius, 2 * radius});
    pieCenter_ = {radius, radius};
    pieView_->layer().setCornerRadius(std::max(radius, 0.0));
    pieRadius_ = radius;
}

void HVPieChart::setPieBackgroundColor(const kit::Color& color) { pieView_->setBackgroundColor(color); }

// Saturation runs through eight steps before the hue moves on: index 0 gives hue 0.02 and
// saturation 0.3, index 7 saturation 1.0, index 8 hue 0.07 and 0.3 again. The colours repeat after
// 160 slices.
kit::Color HVPieChart::defaultColor(std::size_t index) {
    const double hue = static_cast<double>((index / 8) % 20) / 20 + 0.02;
    const double saturation = static_cast<double>(index % 8 + 3) / 10;
    return kit::Color::fromHSB(hue, saturation, 0.91, 1);
}

kit::Path HVPieChart::wedge(double start, double end) const {
    kit::Path path;
    path.moveTo(pieCenter_);
    path.addArc(pieCenter_, pieRadius_, start, end, true);
    path.closeSubpath();
    return path;
}

// Needs the chart to be owned by a shared_ptr, since it calls shared_from_this. If the data source
// is gone it returns at once and the old slices stay.
void HVPieChart::reloadData() {
    const auto source = dataSource_.lock();
    if (!source) return;
    selectedIndex_ = -1;
    for (std::size_t i = 0; i < slices_.size(); ++i) setSliceDeselectedAtIndex(static_cast<long>(i));
    // Every load starts from fresh slices: the old ones leave the pie view.
    for (auto& slice : slices_) slice->removeFromSuperlayer();
    slices_.clear();

    // All values are read before any slice is made, because each angle needs the full sum.
    const std::size_t count = source->numberOfSlicesInPieChart(*this);
    std::vector<double> values(count);
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = source->pieChartValueForSliceAtIndex(*this, i);
        sum += values[i];
    }
    const std::weak_ptr<kit::AnimationDelegate> self =
        std::dynamic_pointer_cast<kit::AnimationDelegate>(shared_from_this());
    kit::Transaction::begin();
    kit::Transaction::setAnimationDuration(animationSpeed);
    double covered = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Values 1 and 3 give angles of a quarter and three quarters of a turn. A sum of zero or
        // less gives every slice angle 0 instead of dividing by it.
        const double angle = sum > 0 ? values[i] / sum * 2 * std::numbers::pi : 0;
        auto slice = createSliceLayer();
        slice->value = values[i];
        slice->percentage = sum > 0 ? values[i] / sum : 0;
        slice->setFillColor(source->pieChartColorForSliceAtIndex(*this, i).value_or(defaultColor(i)));
        slice->text = source->pieChartTextForSliceAtIndex(*this, i).value_or("");
        slice->setPath(wedge(startPieAngle, startPieAngle));
        // The label is built from the slice's percentage and text, so both must be set before this
        // call.
        updateLabelForLayer(*slice, values[i]);
        pieView_->layer().addSublayer(slice);
        // Both edges start at startPieAngle and travel to their final places, so the pie fans out
        // from one line. covered is the total angle of the slices before this one.
        slice->createArcAnimationForKey("startAngle", startPieAngle, startPieAngle + covered, self);
        slice->createArcAnimationForKey("endAngle", startPieAngle, startPieAngle + covered + angle, self);
        slices_.push_back(slice);
        covered += angle;
    }
    kit::Transaction::setDisableActions(true);
    for (auto& slice : slices_) slice->setZPosition(kPieChartRestingZ);
    kit::Transaction::commit();
    if (!slices_.empty()) startRedrawing();
}

std::shared_ptr<SliceLayer> HVPieChart::createSliceLayer() const {
    auto slice = std::make_shared<SliceLayer>();
    slice->setZPosition(0);
    slice->setStrokeColor(kit::Color::clear());
    kit::Transaction::begin();
    kit::Transaction::setDisableActions(true);
    auto label = std::make_shared<SliceLabelLayer>();
    label->setFont(labelFont);
    label->setAnchorPoint({0.5, 0.5});
    label->setBackgroundColor(kit::Color::clear());
    label->setForegroundColor(labelColor);
    if (labelShadowColor) {
        label->setShadowColor(*labelShadowColor);
        label->setShadowOffset({0, 0});
        label->setShadowOpacity(1);
        label->setShadowRadius(2);
    }
    // Only a starting size and place: updateLabelForLayer sets the bounds for the real text, and
    // each redraw moves the label to the middle of its slice.
    const kit::Size size = SliceLabelLayer::textSize("0", labelFont);
    label->setFrame({0, 0, size.width, size.height});
    label->setPosition({pieCenter_.x + labelRadius, pieCenter_.y});
    slice->addSublayer(label);
    kit::Transaction::commit();
    return slice;
}

// A percentage wins over the slice's own text, which wins over the plain value.
void HVPieChart::updateLabelForLayer(SliceLayer& slice, double value) const {
    const auto label = slice.label();
    if (!label) return;
    label->setHidden(!showLabel);
    if (!showLabel) return;
    std::string text;
    if (showPercentage) {
        text = kit::format("%0.0f%%", slice.percentage * 100);
    } else {
        text = !slice.text.empty() ? slice.text : kit::format("%0.0f", value);
    }
    const kit::Size size = SliceLabelLayer::textSize(text, labelFont);
    // Shown only where the slice's arc at the label's distance is as long as the text.
    const bool fits = 2 * std::numbers::pi * labelRadius * slice.percentage >= std::max(size.width, size.height);
    kit::Transaction::begin();
    kit::Transaction::setDisableActions(true);
    label->setText(fits ? text : std::string());
    if (fits) label->setBounds({0, 0, size.width, size.height});
    kit::Transaction::commit();
}

void HVPieChart::startRedrawing() {
    // During a running sweep the existing timer goes on and picks up the new slices, as each tick
    // walks slices_ afresh.
    if (redrawTimer_.isActive()) return;
    const std::weak_ptr<HVPieChart> weak = std::static_pointer_cast<HVPieChart>(shared_from_this());
    redrawTimer_ = kit::ScopedTimer(kit::Runtime::current().mainLoop().scheduleRepeating(
        kit::seconds(kFrameInterval), [weak] {
            if (const auto chart = weak.lock()) chart->updateTimerFired();
        }));
    // Draws the first frame without waiting for the interval. The timer must be stored before
    // this, because this pass cancels it when no animation is running.
    updateTimerFired();
}

void HVPieChart::updateTimerFired() {
    bool running = false;
    kit::Transaction::begin();
    kit::Transaction::setDisableActions(true);
    for (auto& slice : slices_) {
        const double start = slice->presentedStartAngle();
        const double end = slice->presentedEndAngle();
        slice->setPath(wedge(start, end));
        if (const auto label = slice->label()) {
            const double middle = (start + end) / 2;
            label->setPosition(
                {pieCenter_.x + labelRadius * std::cos(middle), pieCenter_.y + labelRadius * std::sin(middle)});
        }
        // Checked after the wedge is redrawn, so the pass that finds no animation left has already
        // drawn the slices at their last angles.
        running = running || slice->animationForKey("startAngle") || slice->animationForKey("endAngle");
    }
    kit::Transaction::commit();
    // The timer stops with the last sweep.
    if (!running) redrawTimer_.cancel();
}

// Pushes the slice out along its middle line: with offset 14, a slice from 0 to a quarter turn
// moves by about (9.9, 9.9). Neither selectedIndex_ nor the delegate is touched here; the caller
// sees to both. An offset of zero or less turns the movement off.
void HVPieChart::setSliceSelectedAtIndex(long index) {
    if (selectedSliceOffsetRadius <= 0 || index < 0 || static_cast<std::size_t>(index) >= slices_.size()) return;
    auto& slice = slices_[static_cast<std::size_t>(index)];
    if (slice->isSelected) return;
    const double middle = (slice->startAngle() + slice->endAngle()) / 2;
    slice->setPosition({selectedSliceOffsetRadius * std::cos(middle), selectedSliceOffsetRadius * std::sin(middle)});
    slice->isSelected = true;
}

void HVPieChart::setSliceDeselectedAtIndex(long index) {
    if (selectedSliceOffsetRadius <= 0 || index < 0 || static_cast<std::size_t>(index) >= slices_.size()) return;
    auto& slice = slices_[static_cast<std::size_t>(index)];
    if (!slice->isSelected) return;
    slice->setPosition({0, 0});
    slice->isSelected = false;
}

// Takes a point in the pie view's coordinates and returns the slice under it, or -1. It also
// outlines that slice, and goes on through the rest to remove an earlier outline as the finger
// moves.
long HVPieChart::getCurrentSelectedOnTouch(kit::Point point) {
    long hit = -1;
    for (std::size_t i = 0; i < slices_.size(); ++i) {
        auto& slice = slices_[i];
        // The wedge as drawn at rest: a bulged slice is still hit at its own place.
        if (slice->path().contains(point, kit::FillRule::NonZero)) {
            slice->setLineWidth(selectedSliceStroke);
            slice->setStrokeColor(kit::Color::white());
            slice->setLineJoin(kit::LineJoin::Bevel);
            // Lifts the slice above its neighbours, so that they do not cover its outline.
            slice->setZPosition(std::numeric_limits<float>::max());
            hit = static_cast<long>(i);
        } else {
            slice->setZPosition(kPieChartRestingZ);
            slice->setLineWidth(0);
        }
    }
    return hit;
}

void HVPieChart::clearOutlines() {
    for (auto& slice : slices_) {
        slice->setZPosition(kPieChartRestingZ);
        slice->setLineWidth(0);
    }
}

// Takes the selected index and the index just touched. The same slice toggles; a different one is
// selected after the previous one is deselected.
void HVPieChart::notifyDelegateOfSelectionChangeFrom(long previous, long next) {
    const auto delegate = delegate_.lock();
    const auto exists = [this](long index) {
        return index >= 0 && static_cast<std::size_t>(index) < slices_.size();
    };
    if (previous == next) {
        if (previous == -1 || selectedSliceOffsetRadius <= 0 || !exists(previous)) return;
        const auto index = static_cast<std::size_t>(previous);
        if (slices_[index]->isSelected) {
            if (delegate) delegate->pieChartWillDeselectSliceAtIndex(*this, index);
            setSliceDeselectedAtIndex(previous);
            if (delegate) delegate->pieChartDidDeselectSliceAtIndex(*this, index);
            selectedIndex_ = -1;
        } else {
            // Reached after a touch outside the pie: slice 2 was deselected but selectedIndex_
            // stayed 2, so touching slice 2 again selects it again.
            if (delegate) delegate->pieChartWillSelectSliceAtIndex(*this, index);
            setSliceSelectedAtIndex(previous);
            selectedIndex_ = previous;
            if (delegate) delegate->pieChartDidSelectSliceAtIndex(*this, index);
        }
        return;
    }
    if (previous != -1) {
        const auto index = static_cast<std::size_t>(previous);
        if (delegate) delegate->pieChartWillDeselectSliceAtIndex(*this, index);
        setSliceDeselectedAtIndex(previous);
        if (delegate) delegate->pieChartDidDeselectSliceAtIndex(*this, index);
    }
    if (next == -1) return;  // the selected index stays
    const auto index = static_cast<std::size_t>(next);
    if (delegate) delegate->pieChartWillSelectSliceAtIndex(*this, index);
    setSliceSelectedAtIndex(next);
    // Set before the last call, so the new index is already in place when the delegate hears of
    // the selection.
    selectedIndex_ = next;
    if (delegate) delegate->pieChartDidSelectSliceAtIndex(*this, index);
}

// Uses the first touch only; callers must check that the set is not empty.
kit::Point HVPieChart::pieViewPoint(const kit::TouchSet& touches) const {
    return touches.front()->locationInView(pieView_.get());
}

// Only outlines the slice; the result is dropped, as the selection is decided where the finger
// lifts.
void HVPieChart::touchesBegan(const kit::TouchSet& touches, const kit::Event&) {
    if (!touches.empty()) getCurrentSelectedOnTouch(pieViewPoint(touches));
}

void HVPieChart::touchesMoved(const kit::TouchSet& touches, const kit::Event&) {
    if (!touches.empty()) getCurrentSelectedOnTouch(pieViewPoint(touches));
}

void HVPieChart::touchesEnded(const kit::TouchSet& touches, const kit::Event& event) {
    if (!touches.empty()) notifyDelegateOfSelectionChangeFrom(selectedIndex_, getCurrentSelectedOnTouch(pieViewPoint(touches)));
    touchesCancelled(touches, event);
}

void HVPieChart::touchesCancelled(const kit::TouchSet&, const kit::Event&) { clearOutlines(); }

void HVPieChart::didMoveToSuperview() {
    // A chart taken off the screen stops redrawing at once.
    if (!superview()) redrawTimer_.cancel();
}
