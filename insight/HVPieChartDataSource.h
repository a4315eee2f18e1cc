#pragma once

#include "platform/graphics/Color.h"

#include <cstddef>
#include <optional>
#include <string>

class HVPieChart;

// What a pie chart asks for when it loads.
class HVPieChartDataSource {
public:
    virtual ~HVPieChartDataSource() = default;
    virtual std::size_t numberOfSlicesInPieChart(HVPieChart& chart) = 0;
    virtual double pieChartValueForSliceAtIndex(HVPieChart& chart, std::size_t index) = 0;
    // Nothing gives the chart's default colour.
    virtual std::optional<kit::Color> pieChartColorForSliceAtIndex(HVPieChart&, std::size_t) { return std::nullopt; }
    virtual std::optional<std::string> pieChartTextForSliceAtIndex(HVPieChart&, std::size_t) { return std::nullopt; }
};
