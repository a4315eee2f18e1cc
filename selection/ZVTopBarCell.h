#pragma once

#include "foundation/state/ZVCateModel.h"
#include "foundation/state/ZVCityModel.h"
#include "foundation/state/ZVDateModel.h"
#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

// One row of the filter bar's tables: a city, a category or a date range. Its selected background
// is coloured by the row's level in the tree, and `sub` says whether choosing the row opens a
// further column: a city or category row at a level below the cityDepth or cateDepth it was given
// (set the depths before the model), with at least one child. Main thread only.
class ZVTopBarCell : public kit::TableViewCell {
public:
    explicit ZVTopBarCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                          std::string reuseIdentifier = {});

    const std::shared_ptr<ZVCityModel>& cityModel() const { return cityModel_; }
    void setCityModel(std::shared_ptr<ZVCityModel> city);
    const std::shared_ptr<ZVCateModel>& cateModel() const { return cateModel_; }
    void setCateModel(std::shared_ptr<ZVCateModel> cate);
    const std::shared_ptr<ZVDateModel>& dateModel() const { return dateModel_; }
    void setDateModel(std::shared_ptr<ZVDateModel> date);

    std::int32_t cityDepth() const { return cityDepth_; }
    void setCityDepth(std::int32_t depth) { cityDepth_ = depth; }
    std::int32_t cateDepth() const { return cateDepth_; }
    void setCateDepth(std::int32_t depth) { cateDepth_ = depth; }
    std::int32_t depth() const { return depth_; }
    // Stores the level and colours the selected background: level 0 "#0D1F2F" and level 1
    // "#062434" at alpha 0.8, level 2 clear; deeper levels keep the colour they have.
    void setDepth(std::int32_t depth);
    bool sub() const { return sub_; }
    double height() const { return height_; }
    void setHeight(double height) { height_ = height; }

    // Forgets the models of the last use.
    void prepareForReuse() override;

private:
    std::shared_ptr<ZVCityModel> cityModel_;
    std::shared_ptr<ZVCateModel> cateModel_;
    std::shared_ptr<ZVDateModel> dateModel_;
    std::int32_t cityDepth_ = 1;
    std::int32_t cateDepth_ = 2;
    std::int32_t depth_ = 0;
    bool sub_ = false;
    double height_ = 50;
};
