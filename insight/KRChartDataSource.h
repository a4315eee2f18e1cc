#pragma once

#include "insight/ZVLinePoint.h"
#include "platform/graphics/Color.h"

#include <optional>
#include <string>
#include <vector>

class ZVLineChart;

// A value range of a line chart, the larger bound first.
struct KRChartRange {
    double max = 0;
    double min = 0;
};

// What a line chart asks its owner for. The two arrays are the owner's own: the chart aligns them
// to its display dates in place, writing "-1" for a day without a value, so that the owner reads
// the series as drawn. The optional operations answer nothing by default.
class KRChartDataSource {
public:
    virtual ~KRChartDataSource() = default;

    // The days that have values, "yyyy-MM-dd", ascending.
    virtual std::vector<std::string>& KRChart_xLableArray(ZVLineChart& chart) = 0;
    // The series, each a list of decimal value texts aligned with the days; series 0 first.
    virtual std::vector<std::vector<std::string>>& KRChart_yValueArray(ZVLineChart& chart) = 0;

    virtual std::optional<std::vector<kit::Color>> KRChart_ColorArray(ZVLineChart&) { return std::nullopt; }
    virtual std::optional<KRChartRange> KRChartChooseRangeInLineChart(ZVLineChart&) { return std::nullopt; }
    virtual std::optional<KRChartRange> KRChartMarkRangeInLineChart(ZVLineChart&) { return std::nullopt; }
    virtual std::optional<bool> KRChartShowHorizonLineAtIndex(ZVLineChart&, int) { return std::nullopt; }
    virtual std::optional<bool> KRChartShowMaxMinAtIndex(ZVLineChart&, int) { return std::nullopt; }
    virtual std::optional<bool> showPoint() { return std::nullopt; }
    // Told each time the chart shows a point as selected.
    virtual void KRChartDidSelectedPoint(ZVLineChart&, const ZVLinePoint&) {}
};
