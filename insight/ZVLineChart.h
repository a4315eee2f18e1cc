#pragma once

#include "insight/KRChartDataSource.h"
#include "insight/ZVImageView.h"
#include "platform/core/TimerHandle.h"
#include "platform/graphics/Point.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kit {
class Label;
class ShapeLayer;
}  // namespace kit

// The statistics line chart: one or two series of daily values over a row of display dates, drawn
// as dashed lines that grow from left to right in 2 s over vertical colour gradients, with six
// value labels on the left, day numbers along the top, a unit caption and a marker per day.
// Touching near a day selects it: the scroll line moves there, its marker animates, a value
// bubble shows the day and value, and the data source hears of the point. The chart asks its data
// source for everything and keeps nothing between loads: its owner makes a new one per load.
//
// With W and H the chart's size, n the number of display dates, K = (W - 100) / n the step between
// days, P = H - 80 and R = P / 6: value index k lies at x = 100 + k K, and the axis maximum on
// line 1 (y 40 + R), its minimum on line 6 (y H - 40).
//
// The data is aligned by date: display date i takes the value of the day of that date, or "-1"
// when there is none; days outside the display dates are dropped with their values. Main thread
// only.
class ZVLineChart : public kit::View {
public:
    static constexpr double kStrokeDuration = 2.0;
    static constexpr double kDefaultSelectionDelay = 2.0;
    static constexpr const char* kGap = "-1";
    // The room a value bubble keeps from the edges of the chart in view and from the view the
    // owner lays over the chart.
    static constexpr double kBubbleMargin = 8;
    // Room between the selection line and a bubble that stands beside it rather than across it.
    static constexpr double kBubbleLineGap = 6;

    // Stores the data source, then makes the chart with the frame.
    static std::shared_ptr<ZVLineChart> initwithKRChartDataFrame(const kit::Rect& frame,
                                                                 std::weak_ptr<KRChartDataSource> source);
    explicit ZVLineChart(const kit::Rect& frame);
    ~ZVLineChart() override;

    bool isCompared() const { return isCompared_; }
    void setIsCompared(bool compared) { isCompared_ = compared; }
    const std::string& unitString() const { return unitString_; }
    void setUnitString(std::string unit) { unitString_ = std::move(unit); }
    const std::vector<std::string>& xDisLabels() const { return xDisLabels_; }
    void setXDisLabels(std::vector<std::string> labels) { xDisLabels_ = std::move(labels); }
    void setDataSource(std::weak_ptr<KRChartDataSource> source) { dataSource_ = std::move(source); }
    // A view of the owner's over the chart (a button) that the value bubbles keep clear of.
    void setBubbleObstacle(std::weak_ptr<const kit::View> view) { bubbleObstacle_ = std::move(view); }

    // Adds the chart to the view and draws it.
    void showInView(kit::View& view);
    void setUpChart();
    void setYValues(const std::vector<std::vector<std::string>>& values);
    void setYLabels(const std::vector<std::vector<std::string>>& values);
    void setXLabels(std::vector<std::string>& labels);
    void strokeChart();

    // Scroll line to the marker, then selection.
    void showDefaultPoint(const std::shared_ptr<ZVImageView>& marker);
    void showPoint(const std::shared_ptr<ZVImageView>& marker);
    // The marker of series 0 nearest the chart's x within touchWidth, as a touch there selects it.
    void handleTouchAt(double x);
    bool isNodeCalculate(std::size_t index) const;

    // What was drawn, for the owner and for tests.
    double yValueMin() const { return yValueMin_; }
    double yValueMax() const { return yValueMax_; }
    double touchWidth() const { return touchWidth_; }
    double xLabelWidth() const { return xLabelWidth_; }
    const std::vector<std::string>& xLabels() const { return xLabels_; }
    const std::vector<std::shared_ptr<kit::Label>>& yLabels() const { return yLabels_; }
    const std::vector<std::shared_ptr<kit::Label>>& xLabelsArr() const { return xLabelsArr_; }
    const std::vector<std::vector<kit::Point>>& pointsArr() const { return pointsArr_; }
    const std::vector<std::shared_ptr<kit::ShapeLayer>>& lineLayers() const { return lineLayers_; }
    const std::vector<std::shared_ptr<ZVImageView>>& imgArr() const { return imgArr_; }
    const std::vector<std::shared_ptr<ZVImageView>>& imgArr2() const { return imgArr2_; }
    const std::shared_ptr<kit::ImageView>& scrollLine() const { return scrollLine_; }
    const std::vector<std::shared_ptr<kit::Label>>& bubbles() const { return bubbles_; }
    bool hasPendingDefaultSelection() const { return defaultSelection_.isActive(); }
    // The y of a value on the axis.
    double yPosition(double value) const;

    void draw(kit::GraphicsContext& context, const kit::Rect& rect) override;
    void touchesBegan(const kit::TouchSet& touches, const kit::Event& event) override;
    void touchesMoved(const kit::TouchSet& touches, const kit::Event& event) override;
    void didMoveToSuperview() override;

private:
    std::shared_ptr<KRChartDataSource> dataSource() const { return dataSource_.lock(); }
    std::shared_ptr<ZVImageView> addPoint(kit::Point point, std::size_t series, const std::string& value,
                                          std::size_t index);
    void handleTouches(const kit::TouchSet& touches);
    void showBubbles(const ZVImageView& marker, std::size_t index);
    // The horizontal span a bubble for the point may take: the part of the chart its superview
    // shows when the point is in view there, else the whole chart; kBubbleMargin in from its ends.
    std::pair<double, double> bubbleSpan(kit::Point point) const;
    // The bubble's centre x moved sideways, within the span, just clear of the obstacle when its
    // frame at `center` would lie under it.
    double clearOfObstacle(const kit::Label& bubble, kit::Point center, std::pair<double, double> span) const;
    std::shared_ptr<kit::Label> makeBubble(const std::string& text) const;
    std::string formatValue(double value) const;
    double parseValue(const std::string& text) const;

    std::weak_ptr<KRChartDataSource> dataSource_;
    std::weak_ptr<const kit::View> bubbleObstacle_;
    bool isCompared_ = false;
    std::string unitString_;
    std::vector<std::string> xDisLabels_;
    std::vector<std::string> xLabels_;
    std::vector<std::vector<std::string>> yValues_;
    std::vector<kit::Color> colors_;
    bool hasColors_ = false;
    bool showPoint_ = false;
    KRChartRange chooseRange_;
    KRChartRange markRange_;
    std::optional<std::vector<std::string>> showHorizonLine_;
    std::vector<std::string> showMaxMinArray_;
    double yValueMin_ = 0;
    double yValueMax_ = 0;
    double touchWidth_ = 0;
    double xLabelWidth_ = 0;
    double startOrgX_ = 0;
    std::vector<kit::Point> points_;
    std::vector<std::vector<kit::Point>> pointsArr_;
    std::vector<std::size_t> pointsSeries_;  // the series of each entry of pointsArr_
    std::vector<std::shared_ptr<kit::Label>> yLabels_;
    std::vector<std::shared_ptr<kit::Label>> xLabelsArr_;
    std::vector<std::shared_ptr<kit::ShapeLayer>> lineLayers_;
    std::vector<std::shared_ptr<ZVImageView>> imgArr_;
    std::vector<std::shared_ptr<ZVImageView>> imgArr2_;
    std::shared_ptr<kit::ImageView> scrollLine_;
    std::vector<std::shared_ptr<kit::Label>> bubbles_;
    std::vector<std::shared_ptr<kit::Label>> captions_;
    kit::ScopedTimer defaultSelection_;
};
