#pragma once

#include <cstddef>

class ZVPieChartView;

// What a pie chart view tells of its slices; only the did-select operation is sent.
class ZVPieChartDelegate {
public:
    virtual ~ZVPieChartDelegate() = default;
    virtual void zvpieChartWillSelectSliceAtIndex(ZVPieChartView&, std::size_t) {}
    virtual void zvpieChartDidSelectSliceAtIndex(ZVPieChartView&, std::size_t) {}
    virtual void zvpieChartWillDeselectSliceAtIndex(ZVPieChartView&, std::size_t) {}
    virtual void zvpieChartDidDeselectSliceAtIndex(ZVPieChartView&, std::size_t) {}
};
