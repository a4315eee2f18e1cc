#pragma once

#include "foundation/state/ZVShopModel.h"
#include "foundation/ui/ZVBaseView.h"
#include "platform/graphics/Color.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <array>
#include <functional>
#include <memory>

namespace kit {
class TableView;
}

// The short list of the shops behind a pin: at most three rows tall at the bottom of the panel,
// rows in three alternating dark colours, the shop's name in each. A tapped row hands its shop to
// pushDetailView. Main thread only.
class ZVShopListView : public ZVBaseView, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "ZVShopListViewCell";
    static constexpr std::size_t kVisibleRows = 3;

    static std::shared_ptr<ZVShopListView> init(const kit::Rect& frame);

    const ZVShopModel::List& modelArray() const { return modelArray_; }
    // Sizes the table to the shops (at most three rows), reloads it and scrolls it to the top.
    void setModelArray(ZVShopModel::List models);
    // Drops the rows; the table is reloaded with them.
    void removeAllModels();
    const std::array<kit::Color, 3>& colorArray() const { return colorArray_; }
    void setPushDetailView(std::function<void(const std::shared_ptr<ZVShopModel>&)> block) {
        pushDetailView_ = std::move(block);
    }
    const std::shared_ptr<kit::TableView>& tableView();
    // The row unit: 50 points on a 667-point-high screen.
    static double rowHeight();

    long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
    std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                      const kit::IndexPath& indexPath) override;
    void tableViewWillDisplayCellForRowAtIndexPath(kit::TableView& tableView, kit::TableViewCell& cell,
                                                   const kit::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

private:
    std::shared_ptr<kit::TableView> tableView_;
    std::array<kit::Color, 3> colorArray_;
    ZVShopModel::List modelArray_;
    std::function<void(const std::shared_ptr<ZVShopModel>&)> pushDetailView_;
};
