#pragma once

#include <cstddef>

class HVPieChart;

// What a pie chart tells of its selection; every operation is optional.
class HVPieChartDelegate {
public:
    virtual ~HVPieChartDelegate() = default;
    virtual void pieChartWillSelectSliceAtIndex(HVPieChart&, std::size_t) {}
    virtual void pieChartDidSelectSliceAtIndex(HVPieChart&, std::size_t) {}
    virtual void pieChartWillDeselectSliceAtIndex(HVPieChart&, std::size_t) {}
    virtual void pieChartDidDeselectSliceAtIndex(HVPieChart&, std::size_t) {}
};
