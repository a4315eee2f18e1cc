#pragma once

// What the pie page tells its screen; every operation is optional.
class ChartBottomViewDeledate {
public:
    virtual ~ChartBottomViewDeledate() = default;
    virtual void changePopularCategoryData() {}
    virtual void changePopularRegionData() {}
    virtual void allDataIsZero() {}
};
