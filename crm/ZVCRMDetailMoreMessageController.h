#pragma once

#include "crm/ZVCRMDetailBaseController.h"
#include "crm/ZVCRMDetailTool.h"
#include "platform/core/Json.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZVCRMDetailMoreMessageSectionHeader;

// Everything else the server knows about an opportunity, in four sections that start closed and
// open and close by a tap on their header: "基本信息", "联系人" (a row per contact), "跟进记录" (a
// row per follow-up record) and "其他信息", each row 25 points per caption. The pool's action bar
// and operations are the detail's; a success returns to the pool list. A failed load leaves the
// sections empty. Main thread only.
class ZVCRMDetailMoreMessageController : public ZVCRMDetailBaseController {
public:
    static constexpr const char* kClassName = "ZVCRMDetailMoreMessageController";
    static constexpr double kItemHeight = 25;
    static constexpr double kHeaderHeight = 44;

    ZVCRMDetailMoreMessageController();

    std::string className() const override { return kClassName; }
    // The page name of a pool (none for key customers).
    static const char* pageName(unsigned type);

    const std::vector<std::string>& titles() const { return titles_; }
    const ZVCRMDetailTool::Items& basicInfos() const { return basicInfos_; }
    const ZVCRMDetailTool::ItemLists& contactInfos() const { return contactInfos_; }
    const ZVCRMDetailTool::ItemLists& recordInfos() const { return recordInfos_; }
    const ZVCRMDetailTool::Items& otherInfos() const { return otherInfos_; }
    const std::vector<bool>& expandFlags() const { return expandFlags_; }

    void initializeData();
    void expandOrPackup(ZVCRMDetailMoreMessageSectionHeader& header);

    long numberOfSectionsInTableView(kit::TableView& tableView) override;
    long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
    std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                       const kit::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(kit::TableView& tableView,
                                                           const kit::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForHeaderInSection(kit::TableView& tableView, long section) override;
    std::shared_ptr<kit::View> tableViewViewForHeaderInSection(kit::TableView& tableView, long section) override;
    void tableViewWillDisplayHeaderViewForSection(kit::TableView& tableView, kit::View& view, long section) override;

protected:
    void viewDidLoad() override;
    const char* pageStr() const override;

private:
    void _handleResponse(const kit::Json& response);
    // The items of a row, or null.
    const ZVCRMDetailTool::Items* itemsAt(long section, long row) const;

    std::vector<std::string> titles_;
    ZVCRMDetailTool::Items basicInfos_;
    ZVCRMDetailTool::ItemLists contactInfos_;
    ZVCRMDetailTool::ItemLists recordInfos_;
    ZVCRMDetailTool::Items otherInfos_;
    std::vector<bool> expandFlags_;
};
