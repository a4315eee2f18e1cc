/*
 * Lists the children of one chosen city or category in a table and passes the row picked there to
 * the bar. Setting a parent model turns its child records into sorted models, fixes the column's
 * kind and depth and reloads the table; the data source methods then work from those fields, and
 * hasAllRow tells both of them whether one extra row comes first. The depths meant for the cells
 * have to be set before the parent model, because each built row is given them.
 */
#include "selection/ZVTopBarSubView.h"

#include "selection/ZVTopBarCell.h"
#include "selection/ZVTopBarView.h"

namespace {

constexpr std::int32_t kSubViewYellowPages = 100001;
constexpr std::int32_t kSubViewRecruitment = 100002;
constexpr double kSubViewRowHeight = 50;

// Without a user the result is 0, which matches neither product line above, so hasAllRow answers
// false.
std::int32_t subViewProductLine(ZVParamModel& param) {
    const auto user = param.user();
    return user ? user->productLine : 0;
}

}  // namespace

kit::TableView& ZVTopBarSubView::ensureTable() {
    if (!table_) {
        table_ = std::make_shared<kit::TableView>(kit::Rect{{}, bounds().size});
        table_->setBackgroundColor(kit::Color::clear());
        table_->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
        table_->registerCellClass<ZVTopBarCell>(kRowIdentifier);
        // shared_from_this needs a shared_ptr that already owns the column, so the table is made
        // on demand and not in the constructor.
        const auto self = std::dynamic_pointer_cast<ZVTopBarSubView>(shared_from_this());
        table_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
        table_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
        addSubview(table_);
    }
    return *table_;
}

void ZVTopBarSubView::layoutSubviews() { ensureTable().setFrame({0, 0, bounds().size.width, bounds().size.height}); }

void ZVTopBarSubView::setCityModel(std::shared_ptr<ZVCityModel> parent) {
    cityModel_ = std::move(parent);
    ZVCityModel::List children;
    if (cityModel_ && cityModel_->subcity.is_array()) {
        for (const auto& record : cityModel_->subcity) {
            if (record.is_object()) children.push_back(ZVCityModel::modelWithDic(record));
        }
    }
    modelArray_.clear();
    for (auto& child : ZVCityModel::sortByCityId(children)) modelArray_.emplace_back(std::move(child));
    // Kind and depth must be in place before the reload, since the row count and the cells depend
    // on them. A parent at depth 0 gives depth 1; a null parent gives an empty list, also at depth
    // 1.
    dataType_ = 0;
    depth_ = cityModel_ ? cityModel_->depth + 1 : 1;
    ensureTable().reloadData();
}

void ZVTopBarSubView::setCateModel(std::shared_ptr<ZVCateModel> parent) {
    cateModel_ = std::move(parent);
    ZVCateModel::List children;
    if (cateModel_ && cateModel_->subcate.is_array()) {
        for (const auto& record : cateModel_->subcate) {
            if (record.is_object()) children.push_back(ZVCateModel::modelWithDic(record));
        }
    }
    modelArray_.clear();
    for (auto& child : ZVCateModel::sortByCateName(children)) modelArray_.emplace_back(std::move(child));
    dataType_ = 1;
    depth_ = cateModel_ ? cateModel_->depth + 1 : 1;
    ensureTable().reloadData();
}

bool ZVTopBarSubView::hasAllRow() {
    const std::int32_t productLine = subViewProductLine(*param());
    return (dataType_ == 0 && depth_ == 1 && productLine == kSubViewYellowPages) ||
           (dataType_ == 1 && depth_ == 2 && productLine == kSubViewRecruitment);
}

long ZVTopBarSubView::tableViewNumberOfRowsInSection(kit::TableView&, long) {
    return static_cast<long>(modelArray_.size()) + (hasAllRow() ? 1 : 0);
}

std::shared_ptr<kit::TableViewCell> ZVTopBarSubView::tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                                    const kit::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<ZVTopBarCell>(tableView.dequeueReusableCell(kRowIdentifier, indexPath));
    const bool allRow = hasAllRow();
    Model model;
    if (allRow && indexPath.row == 0) {
        if (dataType_ == 0) {
            auto all = std::make_shared<ZVCityModel>();
            all->cityname = kAllTitle;
            all->depth = depth_;
            // A null value is no array of children, so choosing this row opens no further column
            // and ends the choice here.
            all->subcity = kit::Json();
            if (cityModel_) {
                all->lat = cityModel_->lat;
                all->lon = cityModel_->lon;
            }
            model = all;
        } else {
            auto all = std::make_shared<ZVCateModel>();
            all->setCatename(kAllTitle);
            all->depth = depth_;
            all->subcate = kit::Json();
            model = all;
        }
        tableView.selectRowAtIndexPath(indexPath, false, kit::TableViewScrollPosition::None);
    } else {
        // With the leading row shown, table row 1 is modelArray_[0]; without it, row 1 is
        // modelArray_[1].
        const auto index = static_cast<std::size_t>(indexPath.row - (allRow ? 1 : 0));
        if (index < modelArray_.size()) model = modelArray_[index];
    }
    // A default Model holds a null city, its first alternative. The dataType_ test keeps that null
    // out of setCityModel when a category column has no model for the row.
    if (const auto* city = std::get_if<std::shared_ptr<ZVCityModel>>(&model); city && dataType_ == 0) {
        cell->setCityDepth(cityDepth_);
        cell->setCityModel(*city);
    } else if (const auto* cate = std::get_if<std::shared_ptr<ZVCateModel>>(&model)) {
        cell->setCateDepth(cateDepth_);
        cell->setCateModel(*cate);
    }
    return cell;
}

std::optional<double> ZVTopBarSubView::tableViewHeightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {
    return kSubViewRowHeight;
}

void ZVTopBarSubView::tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) {
    const auto cell = std::dynamic_pointer_cast<ZVTopBarCell>(tableView.cellForRowAtIndexPath(indexPath));
    // The link to the bar is weak because the bar owns its columns; a choice made after the bar is
    // gone is dropped.
    const auto bar = delegate_.lock();
    if (cell && bar) bar->didSelectCell(*cell, indexPath.row);
}
