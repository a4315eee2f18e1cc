#pragma once

#include "crm/ZVCRMPageReporting.h"
#include "crm/ZVRepoDetailReceiver.h"
#include "crm/ZVRepoListModel.h"
#include "crm/ZVRepoListVipModel.h"
#include "crm/ZVRepoReleaseTypeModel.h"
#include "foundation/ui/ZVBaseViewController.h"
#include "platform/core/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZVBaseRequest;

namespace kit {
class TableView;
}
class ZVRepoListFilterView;

// One opportunity pool as a paged list: 0 temporary, 1 private, 2 public sea (each sorted by one
// of three times chosen in the sort bar), 3 key customers (with an add button and swipe-to-delete).
// Every pool has pull-to-refresh; pools 2 and 3 load further pages at the bottom. A row opens the
// opportunity detail, whose successful operations refresh this list.
//
// Each refresh (pull, sort change, success handle) starts a new generation: replies of an earlier
// generation are dropped, so a late page never overwrites or joins the rows of the current one.
// A failed later page lowers the page index again, so no page is skipped. A key customer is
// deleted by its vipId when the reply comes, whatever row it stands in by then. Main thread only.
class ZVRepoListController : public ZVBaseViewController,
                             public ZVCRMPageReporting,
                             public kit::TableViewDataSource,
                             public kit::TableViewDelegate {
public:
    static constexpr const char* kDetailClassName = "ZVCRMDetailController";
    static constexpr const char* kAddImageName = "zv_crm_add_chance";
    static constexpr const char* kDeleteTitle = "删除";
    static constexpr const char* kDeleteFailed = "删除失败";
    static constexpr double kFilterHeight = 50;
    static constexpr std::int64_t kVipPageSize = 15;

    // The settings of one pool.
    struct Pool {
        const char* title;
        int libraryType;  // 0: the key customers' own endpoint
        std::int64_t pageSize;
        bool loadsMore;
        const char* pageName;
        const char* rowEvent;
        // The sort bar: titles, keys and events by index (none for key customers).
        std::vector<const char*> sortTitles;
        std::vector<std::int64_t> sortKeys;
        std::vector<const char*> sortEvents;
    };
    static const Pool& poolSettings(unsigned type);

    explicit ZVRepoListController(unsigned type);

    unsigned type() const { return type_; }
    std::int64_t pageIndex() const { return pageIndex_; }
    std::int64_t businessTimeType() const { return businessTimeType_; }
    const std::vector<std::shared_ptr<ZVBaseModel>>& chances() const { return chances_; }
    const ZVRepoDetailReceiver::ReleaseReasons& releaseReasons() const { return releaseReasons_; }
    const std::shared_ptr<kit::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ZVRepoListFilterView>& filterView() const { return filterView_; }
    // Whether a list or delete request is out.
    bool isLoading() const { return pendingRequests_ > 0; }

    // Page 1 again, under the current sort key.
    void refresh();
    // The next page (pools 2 and 3).
    void loadMore();
    // The sort bar chose another title.
    void filterV_clickIndex(long index);
    // Key customers: the entry form for a new key customer.
    void addUserItemClick();

    long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
    std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                       const kit::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void tableViewCommitEditingStyleForRowAtIndexPath(kit::TableView& tableView, kit::TableViewCellEditingStyle style,
                                                      const kit::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(kit::TableView& tableView,
                                                           const kit::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void _loadData();
    void _loadVipData();
    // Sends one page's request. Its reply is handled only while it belongs to the current
    // generation (a refresh or a sort change starts a new one); a failed later page lowers the
    // page index again so that it is asked for once more.
    using ReplyHandler = void (ZVRepoListController::*)(const kit::Json& payload, bool laterPage);
    void sendPage(ZVBaseRequest& request, bool laterPage, ReplyHandler handle);
    void _handleReponse(const kit::Json& payload, bool laterPage);
    void _handleVipReponse(const kit::Json& payload, bool laterPage);
    // Ends the control that a reply of that kind started.
    void endControl(bool laterPage);
    // A handle that holds this list weakly and refreshes it through its pull-to-refresh.
    ZVRepoDetailReceiver::SuccessHandle refreshHandle();
    void deleteKeyCustomer(const std::string& vipId);
    void setupViews();

    unsigned type_;
    std::int64_t pageIndex_ = 1;
    std::int64_t businessTimeType_ = 0;
    std::uint64_t generation_ = 0;
    int pendingRequests_ = 0;
    std::vector<std::shared_ptr<ZVBaseModel>> chances_;
    ZVRepoDetailReceiver::ReleaseReasons releaseReasons_;
    std::shared_ptr<ZVRepoListFilterView> filterView_;
    std::shared_ptr<kit::TableView> tableView_;
};
