#pragma once

#include "foundation/state/ZVCateModel.h"
#include "foundation/state/ZVCityModel.h"
#include "foundation/ui/ZVBaseView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

class ZVTopBarView;

// A further column of the filter bar's panel: the children of a chosen city or category, as
// models sorted by id (cities) or by pinyin (categories), with a leading "全部" row, shown as
// chosen, in a city column of depth 1 for the yellow-pages line and in a category column of depth
// 2 for the recruitment line. A chosen row goes to the bar's didSelectCell. Its table fills the
// column. Main thread only.
class ZVTopBarSubView : public ZVBaseView, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    using Model = std::variant<std::shared_ptr<ZVCityModel>, std::shared_ptr<ZVCateModel>>;

    static constexpr const char* kAllTitle = "全部";
    static constexpr const char* kRowIdentifier = "cityIdentifier";

    ZVTopBarSubView() = default;

    const std::shared_ptr<kit::TableView>& table() const { return table_; }
    const std::vector<Model>& modelArray() const { return modelArray_; }
    std::int32_t dataType() const { return dataType_; }  // 0 cities, 1 categories
    std::int32_t depth() const { return depth_; }
    std::shared_ptr<ZVTopBarView> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZVTopBarView> delegate) { delegate_ = std::move(delegate); }
    std::int32_t cityDepth() const { return cityDepth_; }
    void setCityDepth(std::int32_t depth) { cityDepth_ = depth; }
    std::int32_t cateDepth() const { return cateDepth_; }
    void setCateDepth(std::int32_t depth) { cateDepth_ = depth; }

    const std::shared_ptr<ZVCityModel>& cityModel() const { return cityModel_; }
    // Lists the parent city's children (records only) sorted by id; depth = the parent's + 1.
    void setCityModel(std::shared_ptr<ZVCityModel> parent);
    const std::shared_ptr<ZVCateModel>& cateModel() const { return cateModel_; }
    void setCateModel(std::shared_ptr<ZVCateModel> parent);

    // Whether the column leads with the "全部" row.
    bool hasAllRow();

    void layoutSubviews() override;

    long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
    std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                       const kit::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

private:
    // Makes the table the first time it is needed.
    kit::TableView& ensureTable();

    std::shared_ptr<kit::TableView> table_;
    std::vector<Model> modelArray_;
    std::int32_t dataType_ = 0;
    std::int32_t depth_ = 0;
    std::weak_ptr<ZVTopBarView> delegate_;
    std::shared_ptr<ZVCityModel> cityModel_;
    std::shared_ptr<ZVCateModel> cateModel_;
    std::int32_t cityDepth_ = 1;
    std::int32_t cateDepth_ = 2;
};
