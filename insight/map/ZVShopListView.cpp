/*
 * Holds an array of shops and shows it in a table that is created on first use and pinned to the
 * bottom edge of the view. Setting the models stores them, resizes the table and reloads it; the
 * table then calls back as data source and delegate, and those callbacks read the same array. The
 * array therefore has to change before a reload, and a row number is checked against it before
 * use.
 */
#include "insight/map/ZVShopListView.h"

#include "foundation/ui/UIColor+ZV.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<ZVShopListView> ZVShopListView::init(const kit::Rect& frame) {
    auto list = std::make_shared<ZVShopListView>();
    list->setFrame(frame);
    list->colorArray_ = {ZV::colorWithHexString("#2d2d2d", 0.98), ZV::colorWithHexString("#252525", 0.98),
                         ZV::colorWithHexString("#212121", 0.98)};
    return list;
}

// Scales with the screen height: 667 points give 50, 568 points give about 42.6.
double ZVShopListView::rowHeight() { return kit::Screen::mainScreen().bounds().size.height * 50 / 667; }

const std::shared_ptr<kit::TableView>& ZVShopListView::tableView() {
    if (tableView_) return tableView_;
    // Needs the view to be owned by a shared_ptr already, as init arranges, since the table gets
    // the view as data source and delegate.
    const auto self = std::static_pointer_cast<ZVShopListView>(shared_from_this());
    tableView_ = std::make_shared<kit::TableView>(kit::Rect{}, kit::TableViewStyle::Plain);
    tableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    tableView_->setBackgroundColor(ZV::colorWithHexString("#2d2d2d", 0.88));
    tableView_->setSeparatorColor(kit::Color::black());
    tableView_->setSeparatorInset({0, 0, 0, 0});
    tableView_->setRowHeight(rowHeight());
    tableView_->setTableFooterView(std::make_shared<kit::View>());
    tableView_->registerCellFactory(kCellIdentifier, [](const std::string& identifier) {
        auto cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
        cell->textLabel().setTextColor(kit::Color::white());
        cell->textLabel().setFont(kit::Font::systemFont(14));
        return cell;
    });
    addSubview(tableView_);
    return tableView_;
}

void ZVShopListView::setModelArray(ZVShopModel::List models) {
    modelArray_ = std::move(models);
    // Five shops count as three rows, and none give a table of height 0. On a 568-point screen
    // three rows are about 127.7 points, cut to 127.
    const double rows = static_cast<double>(std::min(modelArray_.size(), kVisibleRows));
    const double height = std::trunc(rows * rowHeight());
    const kit::Size size = bounds().size;
    // The accessor is used here because this may be the call that creates the table; the lines
    // below can then use the field.
    tableView()->setFrame({0, size.height - height, size.width, height});
    tableView_->reloadData();
    tableView_->setContentOffset({0, 0});
}

void ZVShopListView::removeAllModels() {
    modelArray_.clear();
    tableView()->reloadData();
}

long ZVShopListView::tableViewNumberOfRowsInSection(kit::TableView&, long) {
    return static_cast<long>(modelArray_.size());
}

std::shared_ptr<kit::TableViewCell> ZVShopListView::tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                                  const kit::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell(kCellIdentifier, indexPath);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // The colours repeat by row number, so row 4 takes index 1.
    cell->setBackgroundColor(colorArray_[row % colorArray_.size()]);
    cell->textLabel().setText(row < modelArray_.size() ? modelArray_[row]->userName() : std::string());
    return cell;
}

void ZVShopListView::tableViewWillDisplayCellForRowAtIndexPath(kit::TableView&, kit::TableViewCell& cell,
                                                               const kit::IndexPath&) {
    cell.setSeparatorInset({0, 0, 0, 0});
}

void ZVShopListView::tableViewDidSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row beyond the current models, or a list without a block, makes the tap do nothing.
    if (pushDetailView_ && row < modelArray_.size()) pushDetailView_(modelArray_[row]);
}
