/*
 * Draws daily series as dashed lines over gradients and turns a touch into a selected day with
 * value bubbles. showInView attaches the chart and runs setUpChart, which pulls ranges, colours
 * and values from the data source, aligns the values to the display dates, then fixes the axis,
 * the day step and finally the lines, since strokeChart needs both scales. strokeChart leaves
 * behind the point lists that draw fills and the markers that touches and the delayed default
 * selection look up. The display dates, the unit and the compared flag are read during that run,
 * so they have to be set before it.
 */
#include "insight/ZVLineChart.h"

#include "foundation/ui/UIColor+ZV.h"
#include "platform/core/NumberFormatter.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Gradient.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/layers/TimingFunction.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>

namespace {

constexpr const char* kLineChartDayColor = "#224150";
constexpr const char* kLineChartSelectedDayColor = "#3E7793";
constexpr const char* kLineChartBubbleFont = "DINCond-Light";
constexpr const char* kLineChartLabelFont = "Helvetica Neue";

// A family that cannot be found gives way to the system font at the same size, so a label gets a
// font either way.
kit::Font lineChartFont(const char* family, double size) {
    return kit::Font::named(family, size).value_or(kit::Font::systemFont(size));
}

// The frames are numbered from 1: "point_vip" gives point_vip1.png, point_vip2.png and
// point_vip3.png.
std::vector<kit::ImagePtr> lineChartImages(const char* base) {
    std::vector<kit::ImagePtr> images;
    for (int frame = 1; frame <= 3; ++frame) images.push_back(kit::Image::named(kit::format("%s%d.png", base, frame)));
    return images;
}

// The match is on the exact text, so "-1.0" would count as a value and be drawn.
bool lineChartIsGap(const std::string& text) { return text == ZVLineChart::kGap; }

}  // namespace

std::shared_ptr<ZVLineChart> ZVLineChart::initwithKRChartDataFrame(const kit::Rect& frame,
                                                                   std::weak_ptr<KRChartDataSource> source) {
    auto chart = std::make_shared<ZVLineChart>(frame);
    // The source is held weakly, so the caller has to keep it alive: once it is gone, setUpChart
    // returns without drawing and a selection is reported to no one.
    chart->setDataSource(std::move(source));
    return chart;
}

ZVLineChart::ZVLineChart(const kit::Rect& frame) : kit::View(frame) {
    setBackgroundColor(kit::Color::clear());
    scrollLine_ = std::make_shared<kit::ImageView>(kit::Image::named("chart-ScrollLine"));
    // The line has no extent until showPoint gives it a frame at the selected day.
    scrollLine_->setFrame({});
}

ZVLineChart::~ZVLineChart() = default;

void ZVLineChart::showInView(kit::View& view) {
    // shared_from_this needs the chart to be owned by a shared_ptr already, as
    // initwithKRChartDataFrame arranges; a chart on the stack would throw here.
    view.addSubview(std::static_pointer_cast<kit::View>(shared_from_this()));
    if (!scrollLine_->superview()) addSubview(scrollLine_);
    setUpChart();
}

void ZVLineChart::setUpChart() {
    const auto source = dataSource();
    if (!source) return;
    markRange_ = source->KRChartMarkRangeInLineChart(*this).value_or(KRChartRange{});
    chooseRange_ = source->KRChartChooseRangeInLineChart(*this).value_or(KRChartRange{});
    if (auto colors = source->KRChart_ColorArray(*this)) {
        colors_ = std::move(*colors);
        hasColors_ = true;
    }
    std::vector<std::string> lines;
    for (int i = 0; i < 7; ++i) {
        // The first index without an answer ends the questions. Fewer than seven answers leave
        // showHorizonLine_ as it was, unset on a new chart, so setYLabels can index 0 to 6
        // whenever it is set.
        const auto show = source->KRChartShowHorizonLineAtIndex(*this, i);
        if (!show) break;
        lines.push_back(*show ? "1" : "0");
    }
    if (lines.size() == 7) showHorizonLine_ = std::move(lines);
    showPoint_ = source->showPoint().value_or(false);
    auto& series = source->KRChart_yValueArray(*this);
    showMaxMinArray_.clear();
    for (std::size_t i = 0; i < series.size(); ++i) {
        const auto show = source->KRChartShowMaxMinAtIndex(*this, static_cast<int>(i));
        if (show) showMaxMinArray_.push_back(*show ? "1" : "0");
    }
    auto& dates = source->KRChart_xLableArray(*this);
    // The owner's own arrays are aligned by date first, so that it reads the series as drawn and
    // a day outside the display dates weighs on nothing, the axis included.
    const std::size_t n = xDisLabels_.size();
    // With display days 2, 3 and 4 and the values 7 and 9 for days 1 and 3, the row becomes "-1",
    // "9", "-1". Every row thus ends with one entry per display date.
    for (auto& values : series) {
        std::map<std::string, std::string> byDate;
        // The shorter of the two arrays sets the limit, so a date without a value is left out.
        // emplace keeps the first value when a date occurs twice.
        for (std::size_t k = 0; k < std::min(dates.size(), values.size()); ++k) byDate.emplace(dates[k], values[k]);
        std::vector<std::string> aligned(n, kGap);
        for (std::size_t i = 0; i < n; ++i) {
            const auto found = byDate.find(xDisLabels_[i]);
            if (found != byDate.end()) aligned[i] = found->second;
        }
        values = std::move(aligned);
    }
    // The axis and the labels wait until all rows are aligned: setXLabels overwrites the source's
    // dates with the display dates, and the loop above still needs the old ones.
    setYValues(series);
    setXLabels(dates);
    setNeedsDisplay();
    strokeChart();
}

void ZVLineChart::setYValues(const std::vector<std::vector<std::string>>& values) {
    yValues_ = values;
    setYLabels(values);
}

void ZVLineChart::setYLabels(const std::vector<std::vector<std::string>>& values) {
    const double width = bounds().size.width;
    const double height = bounds().size.height;
    // 40 points at the top hold the day numbers and 40 at the bottom the unit caption. The rest is
    // split into six bands by seven horizontal lines, numbered 0 to 6 from the top.
    const double plot = height - 80;
    const double step6 = plot / 6;
    double largest = 0;
    for (const auto& series : values) {
        // Starting from 0 means that gaps ("-1") never pull the maximum down. Fractions are cut
        // off first, so 12.7 counts as 12.
        for (const auto& text : series) largest = std::max(largest, std::trunc(kit::doubleValue(text)));
    }
    // A range with equal ends counts as no choice, and the axis then follows the data.
    const bool chosen = chooseRange_.max != chooseRange_.min;
    if (isCompared_) {
        yValueMin_ = 0;
        yValueMax_ = largest;
        if (chosen) {
            yValueMax_ = chooseRange_.max;
            yValueMin_ = chooseRange_.min;
        }
    } else {
        // A floor of 5 gives the five steps at least one whole unit each: a largest value of 3
        // yields an axis from 0 to 5. The source's range takes over only from a largest value of 6
        // upwards, so small counts keep this axis.
        const double raised = std::max(largest, 5.0);
        yValueMin_ = 0;
        yValueMax_ = raised;
        if (raised >= 6 && chosen) {
            yValueMax_ = chooseRange_.max;
            yValueMin_ = chooseRange_.min;
        }
    }
    const double step = (yValueMax_ - yValueMin_) / 5;
    // Used for the whole-number labels of the plain mode: a chosen range of 0 to 50 gives steps of
    // 10 and the labels 0, 10, 20, 30, 40 and 50.
    const double istep = std::trunc(step);
    kit::NumberFormatter formatter;
    formatter.setNumberStyle(kit::NumberFormatter::Style::Decimal);
    // A span of 5 or less makes steps of at most 1, where one decimal could print neighbouring
    // labels alike: a span of 0.2 has steps of 0.04.
    if (isCompared_) formatter.setPositiveFormat(yValueMax_ - yValueMin_ > 5 ? "###,##0.0;" : "###,##0.00;");
    for (auto& label : yLabels_) label->removeFromSuperview();
    yLabels_.clear();
    for (int i = 0; i <= 5; ++i) {
        auto label = std::make_shared<kit::Label>(kit::Rect{0, plot - i * step6 + 10, 75, 40});
        label->setFont(lineChartFont(kLineChartLabelFont, 12));
        label->setTextColor(ZV::colorWithHexString(kLineChartDayColor));
        label->setBackgroundColor(kit::Color::clear());
        label->setTextAlignment(kit::TextAlignment::Center);
        label->setAdjustsFontSizeToFitWidth(true);
        const double value = isCompared_ ? yValueMin_ + i * step : std::trunc(i * istep + yValueMin_);
        label->setText(formatter.stringFromNumber(value));
        addSubview(label);
        yLabels_.push_back(label);
    }
    if (!showHorizonLine_) return;
    for (int i = 0; i <= 6; ++i) {
        if ((*showHorizonLine_)[static_cast<std::size_t>(i)] != "1") continue;
        auto line = std::make_shared<kit::ShapeLayer>();
        kit::Path path;
        path.moveTo({0, 40 + i * step6});
        path.lineTo({width, 40 + i * step6});
        line->setPath(std::move(path));
        const bool edge = i == 0 || i == 6;
        line->setStrokeColor(edge ? ZV::colorWithHexString("#257ca2", 1) : ZV::colorWithHexString("#3BC3FF", 0.2));
        line->setFillColor(kit::Color::clear());
        line->setLineWidth(1);
        layer().addSublayer(line);
    }
}

void ZVLineChart::setXLabels(std::vector<std::string>& labels) {
    for (auto& label : xLabelsArr_) label->removeFromSuperview();
    xLabelsArr_.clear();
    const double width = bounds().size.width;
    const double height = bounds().size.height;
    const std::size_t n = xDisLabels_.size();
    // The parameter is the source's own date array when setUpChart calls this, so the source
    // afterwards reads the dates as displayed.
    labels = xDisLabels_;  // aligned by date with the series
    xLabels_ = labels;
    // Without display dates both widths are 0 rather than a division by zero, and the strict
    // comparison in handleTouchAt then matches no marker.
    touchWidth_ = n ? width / (2.0 * static_cast<double>(n)) : 0;
    xLabelWidth_ = n ? (width - 100) / static_cast<double>(n) : 0;
    startOrgX_ = 0;

    auto unit = std::make_shared<kit::Label>(kit::Rect{0, height - 40, 75, 40});
    unit->setTextColor(ZV::colorWithHexString("#B1D7FE"));
    unit->setFont(lineChartFont("FZLanTingHei-L-GBK", 12));
    unit->setTextAlignment(kit::TextAlignment::Center);
    unit->setText(unitString_);
    addSubview(unit);
    captions_.push_back(unit);

    const auto step = static_cast<float>(xLabelWidth_);
    for (std::size_t i = 0; i < xLabels_.size(); ++i) {
        // Starting half a step early puts the label's centre on the day's x. With width 800 and 7
        // days the step is 100, and label 2 runs from 250 to 350, centred on 300 like its marker.
        const float x = 100.0f + static_cast<float>(i) * step - step / 2;
        auto label = std::make_shared<kit::Label>(kit::Rect{x, 0, step, 40});
        // Dropping eight characters of "yyyy-MM-dd" leaves the day. The length test keeps substr
        // from throwing on a shorter text.
        label->setText(xLabels_[i].size() > 8 ? xLabels_[i].substr(8) : std::string());
        label->setFont(lineChartFont(kLineChartLabelFont, 16));
        label->setTextColor(ZV::colorWithHexString(kLineChartDayColor));
        label->setTextAlignment(kit::TextAlignment::Center);
        addSubview(label);
        xLabelsArr_.push_back(label);
    }
}

double ZVLineChart::yPosition(double value) const {
    const double step6 = (bounds().size.height - 80) / 6;
    const double span = static_cast<float>(yValueMax_) - yValueMin_;
    const float ratio = static_cast<float>((static_cast<float>(value) - yValueMin_) / (span != 0 ? span : 1));
    return 40 + step6 + 5 * step6 - 5 * step6 * ratio;
}

// Builds a line layer, its markers and its point list for each series. It needs the axis range and
// the day step, so setYLabels and setXLabels have to run first.
void ZVLineChart::strokeChart() {
    points_.clear();
    pointsArr_.clear();
    pointsSeries_.clear();
    const double step = xLabelWidth_;
    for (std::size_t s = 0; s < yValues_.size(); ++s) {
        const auto& values = yValues_[s];
        if (values.empty()) return;  // nothing more is drawn and nothing selected
        // The second series is drawn only when comparing, yet addPoint still reads it for the
        // mobileString of the first series' markers.
        if (s == 1 && !isCompared_) break;
        auto line = std::make_shared<kit::ShapeLayer>();
        line->setLineCap(kit::LineCap::Square);
        line->setLineJoin(kit::LineJoin::Bevel);
        line->setLineDashPattern({4, 2});
        line->setFillColor(kit::Color::clear());
        line->setLineWidth(1);
        line->setStrokeEnd(0);
        layer().addSublayer(line);
        lineLayers_.push_back(line);

        kit::Path path;
        auto& markers = s == 0 ? imgArr_ : imgArr2_;
        // A gap takes a slot in the marker list too; without it, later markers would slide to
        // lower indexes and showBubbles would pair different days.
        auto placeholder = [&markers] {
            auto marker = std::make_shared<ZVImageView>();
            marker->setTag(ZVImageView::kPlaceholderTag);
            markers.push_back(marker);
        };
        const kit::Point first{100 + startOrgX_, yPosition(kit::doubleValue(values[0]))};
        // Only a leading gap leaves -1 here, and the first real value then starts the line instead
        // of being joined to a point that was never there. Later gaps do not reset it, so 5, -1, 7
        // is drawn as one straight segment from 5 to 7.
        double last = kit::doubleValue(values[0]);
        path.moveTo(first);
        if (lineChartIsGap(values[0])) {
            placeholder();
        } else {
            points_.push_back(first);
            // The first day's marker is the only one visible while the line grows; the others stay
            // hidden until they are selected.
            if (showPoint_) addPoint(first, s, values[0], 0)->setHidden(false);
        }
        for (std::size_t k = 1; k < values.size(); ++k) {
            if (lineChartIsGap(values[k])) {
                placeholder();
                continue;
            }
            const kit::Point point{100 + startOrgX_ + static_cast<double>(k) * step,
                                   yPosition(kit::doubleValue(values[k]))};
            if (last == -1) {
                path.moveTo(point);
                last = kit::doubleValue(values[k]);
            } else {
                path.lineTo(point);
            }
            points_.push_back(point);
            path.moveTo(point);  // each segment its own sub-path: the dashes start afresh
            if (showPoint_) {
                // Rows aligned by setUpChart have exactly one value per label and do not get here;
                // only rows set directly through setYValues can be longer. The return leaves the
                // whole function, not just this series.
                if (k >= xLabels_.size()) return;
                addPoint(point, s, values[k], k);
            }
        }
        line->setPath(std::move(path));
        line->setStrokeColor(hasColors_ && s < colors_.size() ? colors_[s] : kit::Color::systemBlue());
        kit::BasicAnimation stroke("strokeEnd");
        stroke.setFromValue(kit::AnimatableValue(0.0));
        stroke.setToValue(kit::AnimatableValue(1.0));
        stroke.setDuration(kStrokeDuration);
        stroke.setTimingFunction(kit::TimingFunction::easeInEaseOut());
        line->addAnimation(stroke, "strokeEndAnimation");
        // The layer's own value has to be 1 as well, or the line would fall back to the hidden
        // state set above once the animation is over.
        line->setStrokeEnd(1);
        if (!points_.empty()) {
            pointsArr_.push_back(points_);
            // A series made only of gaps adds no entry, so an entry's position does not tell its
            // series. If series 0 is all gaps, entry 0 belongs to series 1, and draw picks its
            // colour from this number.
            pointsSeries_.push_back(s);
            points_.clear();
        }
    }
    if (imgArr_.empty()) return;
    // The timer holds nothing strongly: dropping it never ends a view.
    const std::weak_ptr<ZVLineChart> weak = std::static_pointer_cast<ZVLineChart>(shared_from_this());
    // The last marker of series 0 is selected after a delay equal to the stroke's duration, so the
    // bubble appears when the line is complete.
    const std::weak_ptr<ZVImageView> lastMarker = imgArr_.back();
    defaultSelection_ = kit::ScopedTimer(kit::Runtime::current().mainLoop().postAfter(
        kit::seconds(kDefaultSelectionDelay), [weak, lastMarker] {
            const auto chart = weak.lock();
            const auto marker = lastMarker.lock();
            if (chart && marker) chart->showDefaultPoint(marker);
        }));
}

std::shared_ptr<ZVImageView> ZVLineChart::addPoint(kit::Point point, std::size_t series, const std::string& value,
                                                   std::size_t index) {
    static const char* const kStill[] = {"point_normal1.png", "point_vip1.png"};
    static const char* const kFrames[] = {"point_normal", "point_vip"};
    const std::size_t look = series == 0 ? 0 : 1;
    // The marker is 22 wide and centred on the point: (300, 180) gives a frame from (289, 169).
    // Touches, the scroll line and the bubbles later read the position back from this centre.
    auto marker = std::make_shared<ZVImageView>(kit::Rect{point.x - 11, point.y - 11, 22, 22});
    marker->setUserInteractionEnabled(false);
    marker->setHidden(true);
    marker->setAnimationDuration(1.0);
    // The frames keep cycling until showPoint stops them for another selection.
    marker->setAnimationRepeatCount(INT_MAX);
    marker->setAnimationImages(lineChartImages(kFrames[look]));
    marker->setImage(kit::Image::named(kStill[look]));
    marker->setClipsToBounds(true);
    // showPoint parses this text back for the data source, so when comparing, 12.34 becomes "12.3"
    // and is reported as 12.3.
    marker->valueString = formatValue(kit::doubleValue(value));
    marker->dateString = index < xLabels_.size() ? xLabels_[index] : std::string();
    // This is the second series' raw text for the same day, unformatted, and a gap there is
    // carried as "-1".
    if (yValues_.size() == 2 && index < yValues_[1].size()) marker->mobileString = yValues_[1][index];
    addSubview(marker);
    (series == 0 ? imgArr_ : imgArr2_).push_back(marker);
    return marker;
}

std::string ZVLineChart::formatValue(double value) const {
    kit::NumberFormatter formatter;
    formatter.setNumberStyle(kit::NumberFormatter::Style::Decimal);
    if (isCompared_) formatter.setPositiveFormat("###,##0.0;");
    return formatter.stringFromNumber(value);
}

// Reverses formatValue, so both have to set up the formatter alike; grouped digits such as "1,234"
// come back as a number. Text that cannot be parsed gives 0.
double ZVLineChart::parseValue(const std::string& text) const {
    kit::NumberFormatter formatter;
    formatter.setNumberStyle(kit::NumberFormatter::Style::Decimal);
    if (isCompared_) formatter.setPositiveFormat("###,##0.0;");
    return formatter.numberFromString(text).value_or(0);
}

void ZVLineChart::draw(kit::GraphicsContext& context, const kit::Rect&) {
    const double width = bounds().size.width;
    const double height = bounds().size.height;
    // Runs from the last entry to the first, so that the first series is painted on top of the
    // second.
    for (std::size_t entry = pointsArr_.size(); entry-- > 0;) {
        const auto& points = pointsArr_[entry];
        if (points.empty()) continue;
        // The clips below add to those in force, so each series needs its own saved state;
        // otherwise the second fill would be confined to the first one's area.
        context.save();
        // The area under the polyline, down to line 6.
        kit::Path area;
        area.moveTo({points.front().x, height});
        for (const auto& point : points) area.lineTo(point);
        area.lineTo({points.back().x, height});
        area.closeSubpath();
        context.clip(area);
        context.clipToRect({points.front().x - width, 0, 2 * width, height - 40});
        const bool first = pointsSeries_[entry] == 0;
        const kit::Color top = first ? kit::Color{68 / 255.0, 192 / 255.0, 254 / 255.0, 0.6}
                                     : kit::Color{239 / 255.0, 0, 180 / 255.0, 0.6};
        kit::Color bottom = top;
        // The lower colour keeps the same hue and changes only in alpha, so the fill fades without
        // a shift in colour.
        bottom.a = 0;
        context.drawLinearGradient(kit::Gradient{{top, bottom}, {0, 1}}, {points.front().x, 0},
                                   {points.front().x, height});
        context.restore();
    }
}

void ZVLineChart::touchesBegan(const kit::TouchSet& touches, const kit::Event&) { handleTouches(touches); }
void ZVLineChart::touchesMoved(const kit::TouchSet& touches, const kit::Event&) { handleTouches(touches); }

void ZVLineChart::handleTouches(const kit::TouchSet& touches) {
    if (touches.empty()) return;
    // Only the first touch counts, and only its x: a touch at any height selects the day.
    handleTouchAt(touches.front()->locationInView(this).x);
}

void ZVLineChart::handleTouchAt(double x) {
    // Markers are tried from the first day on and the first match wins. touchWidth_ is a little
    // more than half a day step, 57.1 against 50 at width 800 with 7 days, so between two days the
    // bands overlap and the earlier day is taken.
    for (const auto& marker : imgArr_) {
        if (std::fabs(marker->center().x - x) < touchWidth_) {
            showPoint(marker);
            return;
        }
    }
}

void ZVLineChart::showDefaultPoint(const std::shared_ptr<ZVImageView>& marker) {
    if (!scrollLine_->superview()) addSubview(scrollLine_);
    showPoint(marker);
}

void ZVLineChart::showPoint(const std::shared_ptr<ZVImageView>& marker) {
    if (!marker) return;
    const kit::Point at = marker->center();
    for (const auto& label : xLabelsArr_) {
        // The label's x was computed in float and the marker's in double, so the centres may
        // differ by a rounding error; a tolerance of 1 absorbs it.
        const bool here = std::fabs(label->center().x - at.x) <= 1;
        label->setTextColor(ZV::colorWithHexString(here ? kLineChartSelectedDayColor : kLineChartDayColor));
    }
    scrollLine_->setFrame({at.x - 3, 40, 7, bounds().size.height - 80});
    const auto found = std::find(imgArr_.begin(), imgArr_.end(), marker);
    // A marker of the second series, or a placeholder with its empty texts, ends here: the scroll
    // line and the label colours have moved, but the old bubbles and markers stay and the source
    // hears nothing.
    if (found == imgArr_.end() || marker->dateString.empty() || marker->valueString.empty()) return;
    for (auto& bubble : bubbles_) bubble->removeFromSuperview();
    bubbles_.clear();
    // Both series are cleared, since the last selection may have shown a marker in each and the
    // first day's marker is visible from the start.
    for (auto* markers : {&imgArr_, &imgArr2_}) {
        for (auto& each : *markers) {
            each->setHidden(true);
            each->stopAnimating();
        }
    }
    const auto index = static_cast<std::size_t>(found - imgArr_.begin());
    ZVLinePoint point;
    point.valueString = parseValue(marker->valueString);
    point.dateString = marker->dateString;
    point.mobileString = marker->mobileString.empty() ? 0 : kit::doubleValue(marker->mobileString);
    // The source is told before the bubbles are placed, so an obstacle it shows, hides or sets in
    // response is already taken into account.
    if (const auto source = dataSource()) source->KRChartDidSelectedPoint(*this, point);
    showBubbles(*marker, index);
    marker->setHidden(false);
    marker->startAnimating();
}

std::shared_ptr<kit::Label> ZVLineChart::makeBubble(const std::string& text) const {
    // Only the size matters here; showBubbles sets the centre afterwards.
    auto bubble = std::make_shared<kit::Label>(kit::Rect{0, 0, 150, 40});
    bubble->setFont(lineChartFont(kLineChartBubbleFont, 22));
    bubble->setTextColor(ZV::colorWithHexString("#41B6F0"));
    bubble->setTextAlignment(kit::TextAlignment::Center);
    bubble->setNumberOfLines(1);
    // A long value shrinks the text rather than losing its end.
    bubble->setAdjustsFontSizeToFitWidth(true);
    bubble->setText(text);
    return bubble;
}

std::pair<double, double> ZVLineChart::bubbleSpan(kit::Point point) const {
    double low = 0;
    double high = bounds().size.width;
    if (const auto parent = superview()) {
        // The parent's bounds are brought into chart coordinates, which matters when the chart is
        // wider than its parent. With 200 to 575 of an 800 wide chart in view, a point at 300 gets
        // the span 208 to 567.
        const kit::Rect shown = parent->convertRectToView(parent->bounds(), this);
        if (point.x >= shown.minX() && point.x <= shown.maxX()) {
            low = std::max(low, shown.minX());
            high = std::min(high, shown.maxX());
        }
    }
    return {low + kBubbleMargin, high - kBubbleMargin};
}

double ZVLineChart::clearOfObstacle(const kit::Label& bubble, kit::Point center,
                                    std::pair<double, double> span) const {
    const auto obstacle = bubbleObstacle_.lock();
    // An obstacle that is gone, hidden, or not in the chart's window leaves the bubble where it
    // is.
    if (!obstacle || obstacle->isHidden() || !obstacle->window() || obstacle->window() != window()) return center.x;
    const kit::Size size = bubble.bounds().size;
    const kit::Rect keepOut = obstacle->convertRectToView(obstacle->bounds(), this)
                                  .insetBy(-kBubbleMargin, -kBubbleMargin);
    const kit::Rect frame{center.x - size.width / 2, center.y - size.height / 2, size.width, size.height};
    if (!frame.intersects(keepOut)) return center.x;
    // To whichever side of the obstacle lies nearer, as long as the bubble stays in the span.
    const double half = size.width / 2;
    // Starts from the given centre, which is also the result when neither side has room. For an
    // obstacle from 500 to 560, widened to 492 to 568, a 150 wide bubble at 480 may go to 417 or
    // 643; 417 is nearer and wins if it fits the span.
    double best = center.x;
    double distance = std::numeric_limits<double>::infinity();
    for (const double x : {keepOut.minX() - half, keepOut.maxX() + half}) {
        if (x - half < span.first || x + half > span.second) continue;
        if (std::fabs(x - center.x) < distance) {
            best = x;
            distance = std::fabs(x - center.x);
        }
    }
    return best;
}

void ZVLineChart::showBubbles(const ZVImageView& marker, std::size_t index) {
    const kit::Point at = marker.center();
    const double height = bounds().size.height;
    const bool firstDay = index == 0;
    auto place = [&](const std::shared_ptr<kit::Label>& bubble, kit::Point center) {
        const auto span = bubbleSpan(at);
        const auto [low, high] = span;
        const double half = bubble->bounds().size.width / 2;
        const double line = center.x;
        if (firstDay) {
            // 75 is half the bubble's width, so its left edge, where the text now begins, lies on
            // the first day's line.
            center.x += 75;
            bubble->setTextAlignment(kit::TextAlignment::Left);
        } else if (line + half > high && line - kBubbleLineGap - 2 * half >= low) {
            // Centred, it would run past the chart in view, and pushed back it would lie across the
            // selection line: it stands wholly before the line instead, its text ending there.
            center.x = line - kBubbleLineGap - half;
            bubble->setTextAlignment(kit::TextAlignment::Right);
        }
        // Centred on its point as far as the chart in view lets it: at either end of the chart
        // the bubble stays inside, clear of the edge and of what the owner lays over the chart.
        if (high - low >= 2 * half) center.x = std::clamp(center.x, low + half, high - half);
        // The obstacle comes last because it has to be tested against the final centre;
        // clearOfObstacle checks the span again itself.
        center.x = clearOfObstacle(*bubble, center, span);
        bubble->setCenter(center);
        addSubview(bubble);
        bubbles_.push_back(bubble);
    };
    auto bubble = makeBubble(marker.dateString + "   " + marker.valueString);
    const bool twoSeries = yValues_.size() == 2 && !imgArr2_.empty() && index < imgArr2_.size();
    if (!twoSeries) {
        // A lone bubble goes towards the middle of the chart: above a point in the lower half,
        // below one in the upper half.
        place(bubble, {at.x, at.y > height / 2 ? at.y - 30 : at.y + 30});
        return;
    }
    const auto& other = imgArr2_[index];
    // showPoint has just hidden all markers and brings back only the selected one, so its partner
    // in the second series is shown here.
    other->setHidden(false);
    other->startAnimating();
    const kit::Point at2 = other->center();
    auto bubble2 = makeBubble(other->dateString + "   " + other->valueString);
    // The bubbles go to the outer sides of the two points, so they do not cover each other: with y
    // at 200 and 150 they are centred at 230 and 120. Equal points still part by 60, more than a
    // bubble's height of 40; only which one goes below differs on the first day.
    const bool lower = firstDay ? at.y > at2.y : at.y >= at2.y;
    place(bubble, {at.x, lower ? at.y + 30 : at.y - 30});
    place(bubble2, {at2.x, lower ? at2.y - 30 : at2.y + 30});
}

// Thins out long periods: 31 dates keep the indexes 0, 5, 10 and so on to 30, and 90 dates keep 0,
// 15, 30 and so on to 75. With any other count every index qualifies.
bool ZVLineChart::isNodeCalculate(std::size_t index) const {
    const std::size_t n = xDisLabels_.size();
    if (n == 31) return index % 5 == 0;
    if (n == 90) return index % 15 == 0;
    return true;
}

void ZVLineChart::didMoveToSuperview() {
    // A chart taken off the screen never selects its default point later.
    if (!superview()) defaultSelection_.cancel();
}
