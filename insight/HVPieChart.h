#pragma once

#include "insight/HVPieChartDataSource.h"
#include "insight/HVPieChartDelegate.h"
#include "insight/SliceLayer.h"
#include "platform/core/TimerHandle.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Point.h"
#include "platform/layers/AnimationDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

// The animated pie chart. Each slice is a SliceLayer in the pie view; a load sweeps every slice
// out of the start angle in `animationSpeed` seconds, the wedges being rebuilt from the angles on
// show on a 1/60 s timer while the sweep runs. A selected slice moves out along its middle angle
// (it bulges). A touch outlines the slice under the finger; lifting it selects that slice, or
// deselects it when it was the one selected. Slices follow in increasing angle (clockwise on the
// screen). Every slice carries a label (its sublayer 0) at `labelRadius` from the centre along its
// middle angle; with `showLabel` on it shows the slice's percentage (or its text, or its value)
// when that fits the slice's arc. The outside captions of a main pie are not drawn: every pie in
// this client has its labels off. Main thread only.
class HVPieChart : public kit::View, public kit::AnimationDelegate {
public:
    static constexpr double kFrameInterval = 1.0 / 60;

    // Defaults come from the frame: pieRadius min(w, h) / 2 - 10, labelRadius pieRadius / 2,
    // selectedSliceOffsetRadius max(pieRadius / 10, 10).
    explicit HVPieChart(const kit::Rect& frame);
    // The same, then centred on `center` with the radius.
    HVPieChart(const kit::Rect& frame, kit::Point center, double radius);
    ~HVPieChart() override;

    void setDataSource(std::weak_ptr<HVPieChartDataSource> source) { dataSource_ = std::move(source); }
    void setDelegate(std::weak_ptr<HVPieChartDelegate> delegate) { delegate_ = std::move(delegate); }

    double startPieAngle = 3 * std::numbers::pi / 2;
    double animationSpeed = 0.5;
    bool showLabel = true;
    bool showPercentage = true;
    double labelRadius = 0;
    double selectedSliceStroke = 3;
    double selectedSliceOffsetRadius = 10;
    int type = 0;  // 0 the main pie, 1 a companion pie
    // Bold system font of max(int(pieRadius) / 10, 5) points, from the creation frame.
    kit::Font labelFont = kit::Font::boldSystemFont(5);
    kit::Color labelColor = kit::Color::white();
    // The labels cast a shadow of this colour (offset zero, opacity 1, radius 2) when it is set.
    std::optional<kit::Color> labelShadowColor;
    std::vector<std::string> slicesContentArray;

    // The pie's centre in the pie view's own coordinates; setting it centres the pie view on the
    // point of the chart.
    kit::Point pieCenter() const { return pieCenter_; }
    void setPieCenter(kit::Point center);
    double pieRadius() const { return pieRadius_; }
    // Keeps the pie view's centre and makes it 2r across.
    void setPieRadius(double radius);
    void setPieBackgroundColor(const kit::Color& color);

    void reloadData();
    // Bulge or unbulge one slice, without telling the delegate or changing the selected index.
    void setSliceSelectedAtIndex(long index);
    void setSliceDeselectedAtIndex(long index);

    long selectedIndex() const { return selectedIndex_; }
    const std::vector<std::shared_ptr<SliceLayer>>& slices() const { return slices_; }
    const std::shared_ptr<kit::View>& pieView() const { return pieView_; }
    bool isRedrawing() const { return redrawTimer_.isActive(); }
    // The highest slice whose unbulged wedge holds the point (pie view coordinates), or -1; the
    // slices under it are outlined.
    long getCurrentSelectedOnTouch(kit::Point point);
    void notifyDelegateOfSelectionChangeFrom(long previous, long next);
    // The wedges from the angles on show, and each label at the middle of its slice's.
    void updateTimerFired();
    // A slice at rest with its label as sublayer 0: the text "0" in the label font and colour,
    // at labelRadius to the right of the centre.
    std::shared_ptr<SliceLayer> createSliceLayer() const;
    // The label of the slice for the value: hidden with showLabel off, else the text of the
    // slice (see the class comment), left empty when it does not fit the slice's arc.
    void updateLabelForLayer(SliceLayer& slice, double value) const;

    void touchesBegan(const kit::TouchSet& touches, const kit::Event& event) override;
    void touchesMoved(const kit::TouchSet& touches, const kit::Event& event) override;
    void touchesEnded(const kit::TouchSet& touches, const kit::Event& event) override;
    void touchesCancelled(const kit::TouchSet& touches, const kit::Event& event) override;
    void didMoveToSuperview() override;

    // The default colour of slice i.
    static kit::Color defaultColor(std::size_t index);

private:
    kit::Path wedge(double start, double end) const;
    kit::Point pieViewPoint(const kit::TouchSet& touches) const;
    void clearOutlines();
    void startRedrawing();

    std::weak_ptr<HVPieChartDataSource> dataSource_;
    std::weak_ptr<HVPieChartDelegate> delegate_;
    std::shared_ptr<kit::View> pieView_;
    kit::Point pieCenter_;
    double pieRadius_ = 0;
    long selectedIndex_ = -1;
    std::vector<std::shared_ptr<SliceLayer>> slices_;
    kit::ScopedTimer redrawTimer_;
};
