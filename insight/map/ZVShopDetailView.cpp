/*
 * Shows one shop's detail in a table that is built on first use along with its header. setModel
 * starts the table's refresh, whose callback sends a numbered request; the reply or failure is
 * matched against the latest number, then updates the view and ends the refresh. A reply fills the
 * detail, the rows and the header before the table reloads from them. The panel must be owned by a
 * shared_ptr, since the table's delegates and the callbacks are made from shared_from_this.
 */
#include "insight/map/ZVShopDetailView.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/network/RequestMaker.h"
#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/ZVFailureIndicator.h"
#include "insight/map/ZVInfoCell.h"
#include "insight/map/ZVShopDetailModel.h"
#include "insight/map/ZVShopHeadView.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

// The frame is set before anything is built, because the table and the header take their width
// from the panel's bounds when first asked for.
std::shared_ptr<ZVShopDetailView> ZVShopDetailView::init(const kit::Rect& frame) {
    auto panel = std::make_shared<ZVShopDetailView>();
    panel->setFrame(frame);
    return panel;
}

const std::shared_ptr<kit::TableView>& ZVShopDetailView::table() {
    if (table_) return table_;
    const double screenHeight = kit::Screen::mainScreen().bounds().size.height;
    const auto self = std::static_pointer_cast<ZVShopDetailView>(shared_from_this());
    table_ = std::make_shared<kit::TableView>(bounds(), kit::TableViewStyle::Plain);
    table_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    table_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    // Rows scale with the screen height: 667 gives 60, 736 gives about 66.2.
    table_->setRowHeight(screenHeight * 60 / 667);
    table_->setBackgroundColor(ZV::colorWithHexString(kBackground, kBackgroundAlpha));
    table_->setTableFooterView(std::make_shared<kit::View>());
    // Asking for the header's height builds the header if needed, so its frame is settled before
    // the table uses it.
    table_->setSectionHeaderHeight(headView()->frame().size.height);
    table_->registerCellFactory(kCellIdentifier, [](const std::string& identifier) {
        auto cell = std::make_shared<ZVInfoCell>(identifier);
        cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(ZV::colorWithHexString(kBackground, kBackgroundAlpha));
        return cell;
    });
    const std::weak_ptr<ZVShopDetailView> weak = self;
    // The panel holds the table, the table its refresh header and that header this callback; a
    // strong capture would close the circle and keep the panel alive for good.
    table_->setRefreshHeader(std::make_shared<kit::RefreshHeader>([weak] {
        if (const auto panel = weak.lock()) panel->requestDetailData();
    }));
    addSubview(table_);
    return table_;
}

const std::shared_ptr<ZVShopHeadView>& ZVShopDetailView::headView() {
    if (headView_) return headView_;
    const double screenHeight = kit::Screen::mainScreen().bounds().size.height;
    headView_ = ZVShopHeadView::init();
    headView_->setFrame({0, 0, bounds().size.width, screenHeight * 79 / 667});
    headView_->setBackgroundColor(ZV::colorWithHexString(kBackground, kBackgroundAlpha));
    // Applies the stored type at once, so a header built late still shows or hides the member
    // badge correctly; the default of 0 shows it.
    headView_->setUserType(customUserType_);
    return headView_;
}

void ZVShopDetailView::setModel(std::shared_ptr<ZVShopModel> model) {
    model_ = std::move(model);
    ZVAnalytics::doEvent("btn_click_nearbyBusiness_businessDetail");
    const std::weak_ptr<ZVShopDetailView> weak = std::static_pointer_cast<ZVShopDetailView>(shared_from_this());
    // The delegate is looked up at the tap, not here, so one set or replaced later still gets the
    // call, and a tap with none does nothing.
    headView()->setGoBack([weak] {
        const auto panel = weak.lock();
        if (const auto owner = panel ? panel->delegate() : nullptr) owner->goBack();
    });
    // Going through table() builds the table if needed, which is what lets the lines below use
    // table_ directly.
    table()->setContentOffset({0, 0});
    // A refresh already running asks again, so that the reply matches the shop now set.
    if (table_->refreshHeader()->isRefreshing()) {
        requestDetailData();
    } else {
        table_->refreshHeader()->beginRefreshing();
    }
}

void ZVShopDetailView::setCustomUserType(int userType) {
    customUserType_ = userType;
    headView()->setUserType(userType);
}

void ZVShopDetailView::requestDetailData() { requestServerData(); }

void ZVShopDetailView::requestServerData() {
    // Raising the number first makes any request still under way outdated at once. If request 4 is
    // pending when another shop is set, that shop's request becomes 5, and the answer to 4 fails
    // the comparison in the handlers.
    const std::uint64_t request = ++requestNumber_;
    const std::weak_ptr<ZVShopDetailView> weak = std::static_pointer_cast<ZVShopDetailView>(shared_from_this());
    RequestMaker::getShopDetailDataGlbParam(
        *param(), model_, kit::Json::object(),
        [weak, request](const kit::Json& value) {
            if (const auto panel = weak.lock()) panel->handleReply(request, value);
        },
        [weak, request](const ZVFailure& failure) {
            if (const auto panel = weak.lock()) panel->handleFailure(request, failure);
        });
}

void ZVShopDetailView::handleReply(std::uint64_t request, const kit::Json& value) {
    // An outdated reply returns without ending the refresh, which still belongs to the newer
    // request.
    if (request != requestNumber_) return;
    // A reply that is not an object leaves the shown detail as it was, yet the refresh still ends
    // below.
    if (value.is_object()) {
        const auto list = value.find("list");
        // The tests run from left to right, so front() is reached just for a non-empty array.
        // Otherwise an empty object is decoded, and the previous shop's rows are replaced instead
        // of lingering.
        const bool hasFirst = list != value.end() && list->is_array() && !list->empty();
        detailModel_ = ZVShopDetailModel::modelWithDic(hasFirst ? list->front() : kit::Json::object());
        infosArray_.clear();
        // The rows must be rebuilt before reloadData, since the table takes its row count and
        // cells from infosArray_.
        for (const auto& info : detailModel_->infos) infosArray_.push_back(ZVInfoModel::modelWithDic(info));
        headView()->setDetailModel(detailModel_);
        table()->reloadData();
    }
    endRefreshing();
}

void ZVShopDetailView::handleFailure(std::uint64_t request, const ZVFailure& failure) {
    if (request != requestNumber_) return;
    // The failure is shown over the panel, whose header and rows keep their last contents.
    ZVFailureIndicator::showAddedToView(*this, failure);
    endRefreshing();
}

void ZVShopDetailView::endRefreshing() {
    // Reads table_ rather than calling table(), so that ending a refresh never builds a table.
    if (!table_ || !table_->refreshHeader()) return;
    table_->refreshHeader()->endRefreshing();
    // A refresh started from code may still be scrolling the header into view: back to the top.
    if (!table_->isDragging()) table_->setContentOffset({0, -table_->contentInset().top}, true);
}

long ZVShopDetailView::tableViewNumberOfRowsInSection(kit::TableView&, long) {
    return static_cast<long>(infosArray_.size());
}

std::shared_ptr<kit::TableViewCell> ZVShopDetailView::tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                                    const kit::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell(kCellIdentifier, indexPath);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A cell of another class, or a row past the end of the array, is returned without a post set
    // on it rather than reading out of range.
    if (const auto info = std::dynamic_pointer_cast<ZVInfoCell>(cell); info && row < infosArray_.size()) {
        info->setInfoModel(infosArray_[row]);
    }
    return cell;
}

std::optional<double> ZVShopDetailView::tableViewHeightForHeaderInSection(kit::TableView&, long) {
    // Reads the header's current frame, the same source that table() uses for the section header
    // height, so the two agree.
    return headView()->frame().size.height;
}

// Hands out the one header view each time, so its texts and back action survive a reload.
std::shared_ptr<kit::View> ZVShopDetailView::tableViewViewForHeaderInSection(kit::TableView&, long) { return headView(); }
