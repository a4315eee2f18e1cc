/*
 * Pages one of four record lists into a table, with a static settings entry per pool deciding
 * titles, page size, sort bar and paging. Pulls, sort choices and success handles lead to
 * refresh(), which restarts at page 1 under a new generation, while loadMore() moves one page on.
 * Both build a request that sendPage sends; it drops outdated replies and passes the others to the
 * matching handler, which fills chances_ for the table callbacks to read. The controller must be
 * owned by a shared_ptr before its view loads, because the callbacks are built from
 * shared_from_this.
 */
#include "crm/ZVRepoListController.h"

#include "crm/ZVInputListController.h"
#include "crm/ZVOpportunityAddress.h"
#include "crm/ZVRepoListFilterView.h"
#include "crm/ZVRepoListRequest.h"
#include "crm/ZVRepoListVIPDelRequest.h"
#include "crm/ZVRepoListViewCell.h"
#include "crm/ZVRepoVIPListRequest.h"
#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVUserModel.h"
#include "foundation/ui/UITableView+ZVAddition.h"
#include "foundation/ui/UIViewController+ZVAddition.h"
#include "foundation/ui/ZVFailureIndicator.h"
#include "foundation/ui/ZVUtils.h"
#include "platform/core/Text.h"
#include "platform/graphics/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewControllerRegistry.h"

// Indexed by type, so the order of the entries matters. In each entry the sort titles, keys and
// events run in parallel: index 0 means key 5 in pool 0 but key 2 in pool 2. A type of 4 or more
// falls back to the key customers, as in the constructor.
const ZVRepoListController::Pool& ZVRepoListController::poolSettings(unsigned type) {
    // clang-format off
    static const Pool pools[] = {
        {"临时库", 5, 30, false, "page_view_tempPods", "btn_click_temp_businessItem",
         {"跟进时间", "释放时间", "刷新时间"}, {5, 3, 2},
         {"btn_click_temp_orderByFollow", "btn_click_temp_orderByRelease", "btn_click_temp_orderByUpdate"}},
        {"私有库", 6, 30, false, "page_view_privatePods", "btn_click_private_businessItem",
         {"跟进时间", "释放时间", "刷新时间"}, {5, 3, 2},
         {"btn_click_private_orderByFollow", "btn_click_private_orderByRelease", "btn_click_private_orderByUpdate"}},
        {"公海", 2, 15, true, "page_view_publicPods", "btn_click_public_businessItem",
         {"刷新时间", "释放时间", "创建时间"}, {2, 3, 1},
         {"btn_click_public_orderByUpdate", "btn_click_public_orderByRelease", "btn_click_public_orderByCreate"}},
        {"重点客户", 0, kVipPageSize, true, "page_view_vipCustomer", "btn_click_vipbusiness_businessItem", {}, {}, {}},
    };
    // clang-format on
    return pools[type < 4 ? type : 3];
}

// The reasons array is allocated once and is never null, so a detail screen can hold it before the
// first reply has filled it.
ZVRepoListController::ZVRepoListController(unsigned type)
    : type_(type < 4 ? type : 3),
      releaseReasons_(std::make_shared<std::vector<std::shared_ptr<ZVRepoReleaseTypeModel>>>()) {}

void ZVRepoListController::viewDidLoad() {
    ZVBaseViewController::viewDidLoad();
    pageIndex_ = 1;
    const Pool& pool = poolSettings(type_);
    setTitle(pool.title);
    // Creates tableView_ and, for the sorted pools, filterView_; the refresh controls and
    // clickDefault below depend on them.
    setupViews();

    // The table keeps these callbacks and the controller keeps the table, so a strong capture
    // would form a cycle and neither would be released.
    const std::weak_ptr<ZVRepoListController> weakSelf =
        std::static_pointer_cast<ZVRepoListController>(shared_from_this());
    if (pool.loadsMore) {
        ZVUtils::addLoadMoreForScrollView(tableView_.get(), [weakSelf] {
            if (const auto self = weakSelf.lock()) self->loadMore();
        });
    }
    ZVUtils::addPullRefreshForScrollView(tableView_.get(), [weakSelf] {
        if (const auto self = weakSelf.lock()) self->refresh();
    });
    if (type_ == 3) {
        auto add =
            std::make_shared<kit::BarButtonItem>(kit::Image::named(kAddImageName), [weakSelf](kit::BarButtonItem&) {
                if (const auto self = weakSelf.lock()) self->addUserItemClick();
            });
        add->setTintColor(kit::Color::white());
        navigationItem()->setRightBarButtonItem(std::move(add));
        // Loads page 1 directly under generation 0, because key customers have no sort bar to
        // start the first request.
        _loadVipData();
    } else {
        // The first load is left to the sort bar, whose click handle stores the sort key before a
        // request reads it.
        filterView_->clickDefault();
    }
}

void ZVRepoListController::setupViews() {
    const auto& root = view();
    root->setBackgroundColor(kit::Color::white());
    tableView_ = std::make_shared<kit::TableView>(kit::Rect{}, kit::TableViewStyle::Plain);
    tableView_->setBackgroundColor(kit::Color::white());
    tableView_->setTableFooterView(std::make_shared<kit::View>());
    tableView_->setShowsVerticalScrollIndicator(true);
    tableView_->setShowsHorizontalScrollIndicator(false);
    tableView_->setSeparatorInset({});
    tableView_->setRowHeight(ZVRepoListViewCell::kRowHeight);
    // shared_from_this throws unless a shared_ptr already owns the controller, so this cannot be
    // called from the constructor.
    const auto self = std::static_pointer_cast<ZVRepoListController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    root->addSubview(tableView_);

    // Three sides of the table are the same for every pool; only its top differs, pinned to the
    // root for key customers and to the bottom of the sort bar otherwise.
    std::vector<std::shared_ptr<kit::LayoutConstraint>> constraints{
        tableView_->leftAnchor().constraintEqualToAnchor(root->leftAnchor()),
        tableView_->rightAnchor().constraintEqualToAnchor(root->rightAnchor()),
        tableView_->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()),
    };
    if (type_ == 3) {
        constraints.push_back(tableView_->topAnchor().constraintEqualToAnchor(root->topAnchor()));
    } else {
        filterView_ = std::make_shared<ZVRepoListFilterView>();
        root->addSubview(filterView_);
        // Kept in the order of the settings, since the index the bar reports is used to look up
        // the sort key and event.
        std::vector<std::string> titles;
        for (const char* title : poolSettings(type_).sortTitles) titles.emplace_back(title);
        filterView_->setTitles(std::move(titles));
        const std::weak_ptr<ZVRepoListController> weakSelf = self;
        filterView_->setupItemClickHandle([weakSelf](ZVRepoListFilterView&, long index) {
            if (const auto screen = weakSelf.lock()) screen->filterV_clickIndex(index);
        });
        constraints.push_back(filterView_->topAnchor().constraintEqualToAnchor(root->topAnchor()));
        constraints.push_back(filterView_->leftAnchor().constraintEqualToAnchor(root->leftAnchor()));
        constraints.push_back(filterView_->rightAnchor().constraintEqualToAnchor(root->rightAnchor()));
        constraints.push_back(filterView_->heightAnchor().constraintEqualToConstant(kFilterHeight));
        constraints.push_back(tableView_->topAnchor().constraintEqualToAnchor(filterView_->bottomAnchor()));
    }
    kit::LayoutConstraint::activateConstraints(constraints);
}

void ZVRepoListController::viewWillAppear(bool animated) {
    ZVBaseViewController::viewWillAppear(animated);
    pageWillAppear(poolSettings(type_).pageName);
}

void ZVRepoListController::viewWillDisappear(bool animated) {
    ZVBaseViewController::viewWillDisappear(animated);
    pageWillDisappear(poolSettings(type_).pageName);
}

void ZVRepoListController::refresh() {
    pageIndex_ = 1;
    // Makes replies still on their way outdated: one sent under generation 4 no longer matches
    // once this is 5, so its rows cannot mix with the new page 1.
    ++generation_;
    type_ == 3 ? _loadVipData() : _loadData();
}

void ZVRepoListController::loadMore() {
    if (!poolSettings(type_).loadsMore) return;
    // Raised before sending because the request reads it; sendPage lowers it again on failure. The
    // generation stays the same, since the new rows join the current list.
    ++pageIndex_;
    type_ == 3 ? _loadVipData() : _loadData();
}

void ZVRepoListController::filterV_clickIndex(long index) {
    const Pool& pool = poolSettings(type_);
    // Key customers have no sort keys, so any index is rejected for them.
    if (index < 0 || static_cast<std::size_t>(index) >= pool.sortKeys.size()) return;
    // Stored before the refresh starts, because _loadData reads it when building the request. If
    // the table does not exist yet, the key is kept for a later load.
    businessTimeType_ = pool.sortKeys[static_cast<std::size_t>(index)];
    ZVAnalytics::doEvent(std::string(pool.sortEvents[static_cast<std::size_t>(index)]));
    if (!tableView_) return;
    // While a refresh runs the header does not start again; the new key still goes out, and the
    // reply for the old key is dropped.
    if (ZVUtils::headerIsRefreshForScrollView(*tableView_)) {
        refresh();
    } else {
        // Goes through the header so that its spinner shows; the callback set in viewDidLoad then
        // calls refresh().
        ZVUtils::beginPullRefreshForScrollView(*tableView_);
    }
}

void ZVRepoListController::endControl(bool laterPage) {
    if (!tableView_) return;
    // The footer belongs to later pages and the header to page 1, so a late reply for one does not
    // stop the other.
    laterPage ? ZVUtils::endLoadMoreForScrollView(*tableView_) : ZVUtils::endRefreshForScrollView(*tableView_);
}

void ZVRepoListController::_loadData() {
    // Fixed at sending time: pageIndex_ may have changed when the reply comes, and the handler
    // must know whether to replace or append.
    const bool laterPage = pageIndex_ > 1;
    const Pool& pool = poolSettings(type_);
    const auto user = param()->user();
    auto request = ZVRepoListRequest::zv_request();
    request->zv_isPost = true;
    if (user) request->ownerId = user->userCrmId;
    request->businessTimeType = businessTimeType_;
    request->pageIndex = pageIndex_;
    request->pageSize = pool.pageSize;
    // The library type becomes the last path element, so pool 0 asks under "/5" and pool 2 under
    // "/2".
    request->zv_url = ZVOpportunityAddress::appendingSuffix(request->zv_url, std::to_string(pool.libraryType));
    sendPage(*request, laterPage, &ZVRepoListController::_handleReponse);
}

void ZVRepoListController::_handleReponse(const kit::Json& payload, bool laterPage) {
    // A payload that is not an object leaves rows, title and reasons untouched.
    if (!payload.is_object()) return;
    const auto list = payload.find("list");
    if (list != payload.end() && list->is_array()) {
        auto rows = ZVRepoListModel::modelArrayWithJSON(*list);
        if (!laterPage) {
            // A fresh list may have further pages again, so an earlier "no more data" state of the
            // footer is cleared.
            if (tableView_) ZVUtils::resetNoMoreDataForScrollView(*tableView_);
            // Replaces the rows even when the reply is empty, so a pool that has become empty
            // shows no stale rows.
            chances_.assign(rows.begin(), rows.end());
        } else if (!rows.empty()) {
            chances_.insert(chances_.end(), rows.begin(), rows.end());
        } else if (tableView_) {
            // An empty later page marks the end of the list; the rows already loaded stay.
            ZVUtils::noticeNoMoreDataForScrollView(*tableView_);
        }
    }
    const auto types = payload.find("releaseTypes");
    if (types != payload.end()) {
        // A reply without usable reasons keeps the former ones.
        auto reasons = ZVRepoReleaseTypeModel::modelArrayWithJSON(*types);
        // The detail screen holds the same array: refill it in place.
        if (!reasons.empty()) *releaseReasons_ = std::move(reasons);
    }
    // Shows the number of loaded rows for pools 0 and 1: twelve rows in pool 0 give "临时库12/30".
    // Later pages and the public sea leave the title alone.
    if (!laterPage && type_ != 2) {
        setTitle(kit::format("%s%ld/30", poolSettings(type_).title, static_cast<long>(chances_.size())));
    }
    if (tableView_) tableView_->reloadData();
}

void ZVRepoListController::_loadVipData() {
    const bool laterPage = pageIndex_ > 1;
    const auto user = param()->user();
    auto request = ZVRepoVIPListRequest::zv_request();
    request->zv_isPost = true;
    if (user) request->userId = user->userId;
    request->pageSize = kVipPageSize;
    request->pageIndex = pageIndex_;
    sendPage(*request, laterPage, &ZVRepoListController::_handleVipReponse);
}

// Shared by both kinds of list; the member pointer selects the parser that fits the reply's shape.
// The completion holds the controller strongly, so it stays alive until the reply arrives, even if
// the screen has been closed.
void ZVRepoListController::sendPage(ZVBaseRequest& request, bool laterPage, ReplyHandler handle) {
    const auto self = std::static_pointer_cast<ZVRepoListController>(shared_from_this());
    const std::uint64_t generation = generation_;
    ++pendingRequests_;
    request.zv_sendRequestWithCompletion(
        [self, generation, laterPage, handle](const std::optional<kit::Json>& response, bool success, const auto&) {
            // Comes before every early return, so isLoading() also clears after dropped and failed
            // replies.
            --self->pendingRequests_;
            const bool current = generation == self->generation_;
            // An outdated page 1 reply must not end the header, since a newer refresh is still
            // using it: with generations 1 and 2 both out, only the second reply stops the
            // spinner. A later page ends the footer even when outdated, because no newer request
            // would do it.
            if (laterPage || current) self->endControl(laterPage);
            // Must come before the page index is lowered: a refresh has already set it to 1, and
            // an outdated failure would take it to 0.
            if (!current) return;
            if (!success) {
                // If page 3 fails, the index returns to 2 and the next loadMore() asks for page 3
                // again.
                if (laterPage) --self->pageIndex_;
                return;
            }
            if (response) ((*self).*handle)(*response, laterPage);
        });
}

void ZVRepoListController::_handleVipReponse(const kit::Json& payload, bool laterPage) {
    if (!payload.is_object()) return;
    const auto data = payload.find("data");
    if (data != payload.end()) {
        auto records = ZVRepoListVipModel::modelArrayWithJSON(*data);
        if (!laterPage) {
            if (tableView_) ZVUtils::resetNoMoreDataForScrollView(*tableView_);
            // Clearing here lets page 1 and later pages share the insert below; an empty page 1
            // leaves an empty list.
            chances_.clear();
        } else if (records.empty()) {
            if (tableView_) ZVUtils::noticeNoMoreDataForScrollView(*tableView_);
            // Nothing was added, so the table needs no reload.
            return;
        }
        chances_.insert(chances_.end(), records.begin(), records.end());
    }
    if (tableView_) tableView_->reloadData();
}

ZVRepoDetailReceiver::SuccessHandle ZVRepoListController::refreshHandle() {
    const std::weak_ptr<ZVRepoListController> weakSelf =
        std::static_pointer_cast<ZVRepoListController>(shared_from_this());
    // The receiving screen may outlive this list, so the handle does nothing once the list is gone
    // or while it has no table.
    return [weakSelf] {
        const auto self = weakSelf.lock();
        if (!self || !self->tableView_) return;
        // A running header would not start a second time, so refresh() is called directly; the
        // reply already under way then counts as outdated and the new one brings the data after
        // the change.
        if (ZVUtils::headerIsRefreshForScrollView(*self->tableView_)) {
            self->refresh();
        } else {
            ZVUtils::beginPullRefreshForScrollView(*self->tableView_);
        }
    };
}

void ZVRepoListController::addUserItemClick() {
    ZVAnalytics::doEvent(std::string("btn_click_vipbusiness_addBusiness"));
    auto form = std::make_shared<ZVInputListController>();
    form->setIsVip(true);
    // The form is given all its settings before it is pushed, including the handle that reloads
    // this list.
    form->setReloadData(refreshHandle());
    handPageReporterTo(*form);
    ZVAddition::pushVc(*this, form);
}

long ZVRepoListController::tableViewNumberOfRowsInSection(kit::TableView&, long) {
    return static_cast<long>(chances_.size());
}

std::shared_ptr<kit::TableViewCell> ZVRepoListController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    auto cell = ZVBaseTableViewCell::cellWithTableView<ZVRepoListViewCell>(&tableView);
    // An index outside the rows gives the cell without new content instead of reading past the
    // vector.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= chances_.size()) return cell;
    const auto& element = chances_[static_cast<std::size_t>(indexPath.row)];
    // chances_ stores the common base type, so the element's real type, not type_, decides which
    // setter fills the cell.
    if (auto row = std::dynamic_pointer_cast<ZVRepoListModel>(element)) {
        cell->setListM(std::move(row));
    } else {
        cell->setListVipM(std::dynamic_pointer_cast<ZVRepoListVipModel>(element));
    }
    return cell;
}

std::optional<double> ZVRepoListController::tableViewHeightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {
    return ZVRepoListViewCell::kRowHeight;
}

bool ZVRepoListController::tableViewCanEditRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {
    return type_ == 3;
}

std::optional<std::string> ZVRepoListController::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
    kit::TableView&, const kit::IndexPath&) {
    if (type_ == 3) return std::string(kDeleteTitle);
    return std::nullopt;
}

void ZVRepoListController::tableViewCommitEditingStyleForRowAtIndexPath(kit::TableView& tableView,
                                                                        kit::TableViewCellEditingStyle,
                                                                        const kit::IndexPath& indexPath) {
    // Closes the swipe on every path, even when nothing is deleted. The row itself stays until the
    // server confirms.
    tableView.setEditing(false, true);
    if (type_ != 3 || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= chances_.size()) return;
    const auto record =
        std::dynamic_pointer_cast<ZVRepoListVipModel>(chances_[static_cast<std::size_t>(indexPath.row)]);
    if (!record) return;
    ZVAnalytics::doEvent(std::string("btn_click_vipbusiness_delete"));
    deleteKeyCustomer(record->vipId.value_or(""));
}

// The id is a reference to the caller's temporary string, so the completion below captures its own
// copy. The generation is not checked here, because a deletion remains true after a refresh.
void ZVRepoListController::deleteKeyCustomer(const std::string& vipId) {
    const auto user = param()->user();
    auto request = ZVRepoListVIPDelRequest::zv_request();
    request->zv_isPost = true;
    if (user) request->userId = user->userId;
    request->vipId = vipId;
    loadingIndicator().showAddenToView(*view(), true);
    const auto self = std::static_pointer_cast<ZVRepoListController>(shared_from_this());
    ++pendingRequests_;
    request->zv_sendRequestWithCompletion(
        [self, vipId](const std::optional<kit::Json>&, bool success, const std::optional<std::string>& message) {
            --self->pendingRequests_;
            // Hidden before the outcome is examined, so neither result leaves the indicator
            // showing.
            self->loadingIndicator().hide();
            if (!success) {
                const std::string text = message.value_or("");
                // A missing message and an empty one both fall back to kDeleteFailed.
                ZVFailureIndicator::showAddedToView(*self->view(), ZVFailure(text.empty() ? kDeleteFailed : text));
                return;
            }
            // The record by its id now: the list may have been reloaded since the swipe.
            auto& rows = self->chances_;
            for (std::size_t index = 0; index < rows.size(); ++index) {
                const auto record = std::dynamic_pointer_cast<ZVRepoListVipModel>(rows[index]);
                if (!record || record->vipId.value_or("") != vipId) continue;
                // The data shrinks before the table is told, so the row count it asks for already
                // matches the deletion. If the record was swiped in row 4 and now stands in row 0,
                // row 0 is the one removed.
                rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
                if (self->tableView_) {
                    ZVAddition::zv_deleteSingleRowAtIndexPath(*self->tableView_,
                                                              kit::IndexPath{0, static_cast<long>(index)},
                                                              ZVAddition::RowAnimation::Fade);
                }
                // Stops at the first match, as erasing has shifted the following indexes. If a
                // reload has already dropped the record, the loop ends without touching the table.
                return;
            }
        });
}

void ZVRepoListController::tableViewDidSelectRowAtIndexPath(kit::TableView& tableView,
                                                            const kit::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= chances_.size()) return;
    ZVAnalytics::doEvent(std::string(poolSettings(type_).rowEvent));
    auto screen = kit::ViewControllerRegistry::shared().instantiate(kDetailClassName);
    if (!screen) return;
    // The registry returns a general screen, so the receiver interface is looked up at run time; a
    // screen without it is still pushed, but gets no pool data. The pointer is borrowed and valid
    // while screen is held.
    if (auto* detail = dynamic_cast<ZVRepoDetailReceiver*>(screen.get())) {
        detail->initWithType(type_);
        detail->setTransBusinessSuccessHandle(refreshHandle());
        detail->setBindBusinessSuccessHandle(refreshHandle());
        detail->setReleaseBusinessSuccessHandle(refreshHandle());
        detail->setVipBindingSuccessHandle(refreshHandle());
        const auto& element = chances_[static_cast<std::size_t>(indexPath.row)];
        if (const auto row = std::dynamic_pointer_cast<ZVRepoListModel>(element)) {
            detail->setBusinessId(row->ID);
            // Passes the shared array itself, so an open detail screen sees reasons that a later
            // reply fills in.
            detail->setReleaseReasons(releaseReasons_);
        } else {
            detail->setVipM(std::dynamic_pointer_cast<ZVRepoListVipModel>(element));
        }
    }
    handPageReporterTo(*screen);
    ZVAddition::pushVc(*this, screen);
}
