#pragma once

#include "foundation/ui/ZVBaseView.h"
#include "insight/HVPieChart.h"
#include "insight/ZVPieChartDelegate.h"
#include "platform/graphics/Color.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {
class ImageView;
class Label;
}  // namespace kit

// The ring-shaped pie of the popular categories and regions: inside a thin ring a main pie of the
// values in eight cycling blue tones, a dark companion pie of the same slices under a round centre
// image, and over the centre the total with the caption "整体访问量". A slice selected on the main
// pie bulges on both pies, and the delegate hears of it.
//
// The pies are rebuilt by reloadView and by a layout pass that finds the size changed since the
// last rebuild; a layout pass at the same size leaves them (and their sweep) alone. Main thread
// only.
class ZVPieChartView : public ZVBaseView, public HVPieChartDataSource, public HVPieChartDelegate {
public:
    static constexpr const char* kOtherTitle = "其他";
    static constexpr double kNarrowWidth = 160;

    explicit ZVPieChartView(const kit::Rect& frame);

    const std::vector<kit::Color>& sliceColors() const { return sliceColors_; }
    std::vector<std::string> slicesTitle;
    std::vector<std::string> slicesSize;
    std::string title;
    void setDelegate(std::weak_ptr<ZVPieChartDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<HVPieChart>& pieChart() const { return pieChart_; }
    const std::shared_ptr<HVPieChart>& smallPieChart() const { return smallPieChart_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::Label>& captionLabel() const { return captionLabel_; }
    const std::shared_ptr<kit::View>& torusView() const { return torusView_; }

    void reloadView();
    void layoutSubviews() override;

    std::size_t numberOfSlicesInPieChart(HVPieChart& chart) override;
    double pieChartValueForSliceAtIndex(HVPieChart& chart, std::size_t index) override;
    std::optional<kit::Color> pieChartColorForSliceAtIndex(HVPieChart& chart, std::size_t index) override;
    void pieChartDidSelectSliceAtIndex(HVPieChart& chart, std::size_t index) override;
    void pieChartDidDeselectSliceAtIndex(HVPieChart& chart, std::size_t index) override;

private:
    void setTorus(kit::Point center, bool narrow);
    void setSmallPie(kit::Point center, bool narrow);

    std::vector<kit::Color> sliceColors_;
    std::weak_ptr<ZVPieChartDelegate> delegate_;
    std::shared_ptr<HVPieChart> pieChart_;
    std::shared_ptr<HVPieChart> smallPieChart_;
    std::shared_ptr<kit::View> torusView_;
    std::shared_ptr<kit::ImageView> centreImage_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> captionLabel_;
    kit::Size builtSize_{-1, -1};
};
