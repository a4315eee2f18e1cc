#pragma once

#include "crm/ZVCRMDetailBaseController.h"
#include "crm/ZVCRMDetailTool.h"
#include "platform/core/Json.h"

#include <memory>
#include <optional>
#include <string>

class ZVCRMDetailAddUserView;
class ZVCRMDetailViewCell;

// An opportunity's or key customer's detail, opened from a pool row: the company block, the
// bound accounts (with "拟定合同" in the temporary and private pools), and the "更多信息" entry
// (not for key customers), above the pool's action bar. The "用户" header adds an account through
// the add-user pop-up (not in the public sea); a success adds it to the list, or reloads the
// detail when the reply does not carry it.
//
// A key customer keeps the record the pool handed over when its detail reply carries none. Adding
// waits for the opportunity's detail, and a confirm while an add is out is ignored. Main thread only.
class ZVCRMDetailController : public ZVCRMDetailBaseController {
public:
    static constexpr const char* kClassName = "ZVCRMDetailController";
    static constexpr long kAddSuccessTag = 1001;
    static constexpr const char* kEmptyName = "请输入用户名";
    static constexpr const char* kAddSucceeded = "添加成功";
    static constexpr const char* kAddFailed = "添加失败";
    static constexpr const char* kMoreClassName = "ZVCRMDetailMoreMessageController";
    static constexpr double kCompanyRowHeight = 100;
    static constexpr double kUserRowHeight = 75;
    static constexpr double kVipUserRowHeight = 35;
    static constexpr double kHeaderHeight = 50;
    static constexpr int kYellowPagesLine = 100001;

    // The analytics names of a pool: page, more info, add user, contract (none where absent).
    struct PageNames {
        const char* page;
        const char* detailMore;
        const char* addUser;
        const char* makeContract;
    };
    static PageNames pageNames(unsigned type);

    ZVCRMDetailController();

    std::string className() const override { return kClassName; }

    const ZVCRMDetailTool::ItemLists& users() const { return users_; }
    const ZVCRMDetailTool::Items& companyInfos() const { return companyInfos_; }
    const std::shared_ptr<ZVCRMDetailAddUserView>& addUserView() const { return add_; }
    bool isAddingUser() const { return addingUser_; }
    // Whether a detail request is out.
    bool hasPendingLoad() const { return pendingLoads_ > 0; }

    void loadData();
    void addUser();
    void drawupContractWithCell(ZVCRMDetailViewCell& cell);
    void moreMes();

    void alertViewClickedButtonAtIndex(kit::AlertView& alertView, long buttonIndex) override;

    long numberOfSectionsInTableView(kit::TableView& tableView) override;
    long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
    std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                       const kit::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(kit::TableView& tableView,
                                                           const kit::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForHeaderInSection(kit::TableView& tableView, long section) override;
    std::shared_ptr<kit::View> tableViewViewForHeaderInSection(kit::TableView& tableView, long section) override;
    void tableViewWillDisplayHeaderViewForSection(kit::TableView& tableView, kit::View& view, long section) override;
    std::optional<double> tableViewHeightForFooterInSection(kit::TableView& tableView, long section) override;
    std::shared_ptr<kit::View> tableViewViewForFooterInSection(kit::TableView& tableView, long section) override;

protected:
    void viewDidLoad() override;
    const char* pageStr() const override;

private:
    bool isKeyCustomerForm() const;
    void _addUserHandle(const std::string& name, bool isZova, ZVCRMDetailAddUserView& addUserV);
    void _handleAddUserWithSuccess(bool success, const std::string& message, const std::optional<kit::Json>& response);
    void _insertUser();
    void reloadUsersSection();

    ZVCRMDetailTool::ItemLists users_;
    ZVCRMDetailTool::Items companyInfos_;
    std::shared_ptr<ZVCRMDetailAddUserView> add_;
    std::string currentName_;
    std::string currentPlatform_;
    std::optional<kit::Json> currentAddSuccessReponse_;
    bool addingUser_ = false;
    int pendingLoads_ = 0;
};
