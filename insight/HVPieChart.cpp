#include "insight/HVPieChart.h"

#include "platform/core/Runtime.h"
#include "platform/graphics/Path.h"
#include "platform/layers/Transaction.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPieChartRestingZ = 100;

}  // namespace

HVPieChart::HVPieChart(const kit::Rect& frame) : kit::View(frame) {
    pieView_ = std::make_shared<kit::View>(kit::Rect{0, 0, frame.size.width, frame.size.height});
    pieView_->setBackgroundColor(kit::Color::clear());
    pieView_->setUserInteractionEnabled(false);
    addSubview(pieView_);
    pieCenter_ = {frame.size.width / 2, frame.size.height / 2};
    pieRadius_ = std::min(frame.size.width / 2, frame.size.height / 2) - 10;
    labelRadius = pieRadius_ / 2;
    selectedSliceOffsetRadius = std::max(pieRadius_ / 10, 10.0);
}

HVPieChart::~HVPieChart() = default;

void HVPieChart::setPieCenter(kit::Point center) {
    pieView_->setCenter(center);
    const auto size = pieView_->bounds().size;
    pieCenter_ = {size.width / 2, size.height / 2};
}

void HVPieChart::setPieRadius(double radius) {
    const kit::Point center = pieView_->center();
    pieView_->setFrame({center.x - radius, center.y - radius, 2 * radius, 2 * radius});
    pieCenter_ = {radius, radius};
    pieView_->layer().setCornerRadius(std::max(radius, 0.0));
    pieRadius_ = radius;
}

void HVPieChart::setPieBackgroundColor(const kit::Color& color) { pieView_->setBackgroundColor(color); }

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

void HVPieChart::reloadData() {
    const auto source = dataSource_.lock();
    if (!source) return;
    selectedIndex_ = -1;
    for (std::size_t i = 0; i < slices_.size(); ++i) setSliceDeselectedAtIndex(static_cast<long>(i));
    // Every load starts from fresh slices: the old ones leave the pie view.
    for (auto& slice : slices_) slice->removeFromSuperlayer();
    slices_.clear();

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
        const double angle = sum > 0 ? values[i] / sum * 2 * std::numbers::pi : 0;
        auto slice = std::make_shared<SliceLayer>();
        slice->setZPosition(0);
        slice->setStrokeColor(kit::Color::clear());
        slice->value = values[i];
        slice->percentage = sum > 0 ? values[i] / sum : 0;
        slice->setFillColor(source->pieChartColorForSliceAtIndex(*this, i).value_or(defaultColor(i)));
        slice->text = source->pieChartTextForSliceAtIndex(*this, i).value_or("");
        slice->setPath(wedge(startPieAngle, startPieAngle));
        pieView_->layer().addSublayer(slice);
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

void HVPieChart::startRedrawing() {
    if (redrawTimer_.isActive()) return;
    const std::weak_ptr<HVPieChart> weak = std::static_pointer_cast<HVPieChart>(shared_from_this());
    redrawTimer_ = kit::ScopedTimer(kit::Runtime::current().mainLoop().scheduleRepeating(
        kit::seconds(kFrameInterval), [weak] {
            if (const auto chart = weak.lock()) chart->updateTimerFired();
        }));
    updateTimerFired();
}

void HVPieChart::updateTimerFired() {
    bool running = false;
    kit::Transaction::begin();
    kit::Transaction::setDisableActions(true);
    for (auto& slice : slices_) {
        slice->setPath(wedge(slice->presentedStartAngle(), slice->presentedEndAngle()));
        running = running || slice->animationForKey("startAngle") || slice->animationForKey("endAngle");
    }
    kit::Transaction::commit();
    // The timer stops with the last sweep.
    if (!running) redrawTimer_.cancel();
}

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

long HVPieChart::getCurrentSelectedOnTouch(kit::Point point) {
    long hit = -1;
    for (std::size_t i = 0; i < slices_.size(); ++i) {
        auto& slice = slices_[i];
        // The wedge as drawn at rest: a bulged slice is still hit at its own place.
        if (slice->path().contains(point, kit::FillRule::NonZero)) {
            slice->setLineWidth(selectedSliceStroke);
            slice->setStrokeColor(kit::Color::white());
            slice->setLineJoin(kit::LineJoin::Bevel);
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
    selectedIndex_ = next;
    if (delegate) delegate->pieChartDidSelectSliceAtIndex(*this, index);
}

kit::Point HVPieChart::pieViewPoint(const kit::TouchSet& touches) const {
    return touches.front()->locationInView(pieView_.get());
}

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
