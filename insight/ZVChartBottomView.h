#pragma once

#include "foundation/ui/ZVBaseView.h"
#include "insight/ChartBottomViewDeledate.h"
#include "insight/ZVPieChartDelegate.h"
#include "insight/ZVPieChartModel.h"
#include "insight/ZVPieChartView.h"
#include "platform/core/Json.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {
class Button;
class Label;
}  // namespace kit

// The pie page of the data-trends screen: the switch buttons "热门类别" and "热门区域", the pie of
// the page views (PC plus mobile) per category or per region, folded to the seven largest rows plus
// "其他" from nine rows on, and a two-column legend of names and percentages whose highlight
// follows the selected slice. The screen hands it the rows and reloads it; it reports the switch
// buttons to its delegate. Totals are summed in 64-bit integers. Main thread only.
class ZVChartBottomView : public ZVBaseView, public ZVPieChartDelegate {
public:
    static constexpr const char* kOtherTitle = "其他";
    static constexpr std::size_t kFoldFrom = 9;
    static constexpr std::size_t kKeptRows = 7;

    explicit ZVChartBottomView(const kit::Rect& frame);

    kit::Json popularTypeData = kit::Json::array();    // category rows: dispCateName, pcPv, mobilePv
    kit::Json popularRegionData = kit::Json::array();  // region rows: dispCityName, pcPv, mobilePv
    int popularData = 0;                               // 1 categories, 0 regions
    bool isShowChangeDataBtn = false;
    void setDelegate(std::weak_ptr<ChartBottomViewDeledate> delegate) { delegate_ = std::move(delegate); }

    const std::vector<ZVPieChartModel>& totalPVArray() const { return totalPVArray_; }
    const std::vector<std::shared_ptr<kit::Label>>& titleLBArray() const { return titleLBArray_; }
    const std::vector<std::shared_ptr<kit::Label>>& percentLabels() const { return percentLabels_; }
    const std::shared_ptr<ZVPieChartView>& pieChartView() const { return pieChartView_; }
    const std::shared_ptr<kit::View>& selectBar() const { return selectBar_; }
    const std::shared_ptr<kit::Button>& categoryButton() const { return categoryButton_; }
    const std::shared_ptr<kit::Button>& regionButton() const { return regionButton_; }

    void reloadData();
    // The rows of a list as pie rows, sorted largest first and folded.
    static std::vector<ZVPieChartModel> dataRegulationWithdataArray(const kit::Json& rows, bool categories);
    static std::vector<ZVPieChartModel> arraySort(std::vector<ZVPieChartModel> rows);
    static std::vector<ZVPieChartModel> handleData(const std::vector<ZVPieChartModel>& rows);

    void popularCategory();
    void popularRegion();
    void tapTitleLabelAction(const kit::Label& label);
    void zvpieChartDidSelectSliceAtIndex(ZVPieChartView& view, std::size_t index) override;

private:
    void setPieChart();
    void setSelectTypeOrAreaBtn();
    void setSelectTypeBtnStyle();
    void setSelectRegionBtnStyle();
    void createShowLabels();
    std::shared_ptr<kit::Button> makeSwitchButton(const kit::Rect& frame, const std::string& title);

    std::weak_ptr<ChartBottomViewDeledate> delegate_;
    std::vector<ZVPieChartModel> totalPVArray_;
    std::vector<std::string> sliceNames_;
    std::vector<std::string> sliceValues_;
    std::vector<std::shared_ptr<kit::Label>> titleLBArray_;
    std::vector<std::shared_ptr<kit::Label>> percentLabels_;
    std::shared_ptr<ZVPieChartView> pieChartView_;
    std::shared_ptr<kit::View> selectBar_;
    std::shared_ptr<kit::Button> categoryButton_;
    std::shared_ptr<kit::Button> regionButton_;
    std::shared_ptr<kit::View> legendView_;
};
