#pragma once

#include "foundation/network/ZVFailure.h"
#include "foundation/state/ZVShopModel.h"
#include "foundation/ui/ZVBaseView.h"
#include "insight/map/ZVInfoModel.h"
#include "insight/map/ZVShopDetailViewDelegate.h"
#include "platform/core/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <memory>

namespace kit {
class TableView;
}
class ZVShopDetailModel;
class ZVShopHeadView;

// The detail panel of the shop sheet: the header of one shop and one row per post. Setting a shop
// starts the pull-down refresh, which asks the API for the detail; the user can pull to ask again.
// Only the reply to the latest request is shown: an earlier one that arrives late is dropped.
// Main thread only.
class ZVShopDetailView : public ZVBaseView, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "ZVShopDetailViewCell";
    static constexpr const char* kBackground = "#212121";
    static constexpr double kBackgroundAlpha = 0.98;

    static std::shared_ptr<ZVShopDetailView> init(const kit::Rect& frame);

    const std::shared_ptr<ZVShopModel>& model() const { return model_; }
    void setModel(std::shared_ptr<ZVShopModel> model);
    const std::shared_ptr<ZVShopDetailModel>& detailModel() const { return detailModel_; }
    const ZVInfoModel::List& infosArray() const { return infosArray_; }
    int customUserType() const { return customUserType_; }
    void setCustomUserType(int userType);

    std::shared_ptr<ZVShopDetailViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZVShopDetailViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<kit::TableView>& table();
    const std::shared_ptr<ZVShopHeadView>& headView();

    void requestDetailData();
    void requestServerData();

    long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
    std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                      const kit::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForHeaderInSection(kit::TableView& tableView, long section) override;
    std::shared_ptr<kit::View> tableViewViewForHeaderInSection(kit::TableView& tableView, long section) override;

private:
    void handleReply(std::uint64_t request, const kit::Json& value);
    void handleFailure(std::uint64_t request, const ZVFailure& failure);
    void endRefreshing();

    std::shared_ptr<ZVShopModel> model_;
    std::shared_ptr<ZVShopDetailModel> detailModel_;
    ZVInfoModel::List infosArray_;
    std::shared_ptr<kit::TableView> table_;
    std::shared_ptr<ZVShopHeadView> headView_;
    std::weak_ptr<ZVShopDetailViewDelegate> delegate_;
    int customUserType_ = 0;
    std::uint64_t requestNumber_ = 0;  // of the latest request
};
