#pragma once

#include "crm/ZVCRMBusinessDetailModel.h"
#include "crm/ZVCRMBusinessDetailMoreModel.h"
#include "crm/ZVCRMPageReporting.h"
#include "crm/ZVRepoDetailReceiver.h"
#include "crm/ZVRepoListVipModel.h"
#include "crm/ZVRepoReleaseTypeModel.h"
#include "foundation/ui/ZVBaseViewController.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class ActionSheet;
class AlertView;
class TableView;
}  // namespace kit
class ZVBaseRequest;
class ZVCRMDetailOperateView;

// The common base of an opportunity's detail and more-info screens: the title, a table above a
// 40-point action bar, and the operations the pool allows (0 temporary: transfer and release,
// 1 private: release, 2 public sea and 3 key customers: bind). Each operation runs through its
// sheet or confirmation, the request, and a result alert "提示"; the alert of a success carries a
// tag, and its "确认" returns to the pool list (stack index 1) and runs the pool's success handle.
//
// While an operation's request is out, further taps and choices are ignored. The release sheet
// resolves its choice against the reasons it showed. Sheets and alerts answered after the screen
// has left its navigation stack neither send nor navigate; a success answered that late still
// runs its handle, so the pool shows the change. Nothing is sent without the opportunity's id or
// the key customer's record. Main thread only.
class ZVCRMDetailBaseController : public ZVBaseViewController,
                                  public ZVCRMPageReporting,
                                  public ZVRepoDetailReceiver,
                                  public kit::TableViewDataSource,
                                  public kit::TableViewDelegate,
                                  public kit::ActionSheetDelegate,
                                  public kit::AlertViewDelegate {
public:
    static constexpr const char* kTitle = "商机详情";
    static constexpr double kBarHeight = 40;
    static constexpr long kReleaseSheetTag = 101;
    static constexpr long kBindSheetTag = 102;
    static constexpr long kTransAlertTag = 103;
    static constexpr long kTransSuccessTag = 104;
    static constexpr long kBindSuccessTag = 105;
    static constexpr long kReleaseSuccessTag = 106;
    static constexpr long kVipBindSuccessTag = 107;
    static constexpr const char* kAlertTitle = "提示";
    static constexpr const char* kConfirm = "确认";
    static constexpr const char* kCancel = "取消";

    // The result texts of an operation: on success; on failure with the server's text (a
    // "%s" takes it); on failure without one.
    struct ResultTexts {
        const char* success;
        const char* failureWithMessage;
        const char* failure;
    };
    static const ResultTexts kReleaseTexts;
    static const ResultTexts kBindTexts;
    static const ResultTexts kTransTexts;
    static std::string resultText(const ResultTexts& texts, bool success, const std::string& message);

    ~ZVCRMDetailBaseController() override;

    // What the pool list hands over.
    void initWithType(unsigned type) override { type_ = type; }
    void setTransBusinessSuccessHandle(SuccessHandle handle) override { transBusinessSuccessHandle_ = std::move(handle); }
    void setBindBusinessSuccessHandle(SuccessHandle handle) override { bindBusinessSuccessHandle_ = std::move(handle); }
    void setReleaseBusinessSuccessHandle(SuccessHandle handle) override {
        releaseBusinessSuccessHandle_ = std::move(handle);
    }
    void setVipBindingSuccessHandle(SuccessHandle handle) override { vipBindingSuccessHandle_ = std::move(handle); }
    void setBusinessId(std::string businessId) override { businessId_ = std::move(businessId); }
    void setReleaseReasons(ReleaseReasons releaseReasons) override { releaseReasons_ = std::move(releaseReasons); }
    void setVipM(std::shared_ptr<ZVRepoListVipModel> vipM) override { vipM_ = std::move(vipM); }

    unsigned type() const { return type_; }
    long style() const { return style_; }
    const std::optional<std::string>& businessId() const { return businessId_; }
    const ReleaseReasons& releaseReasons() const { return releaseReasons_; }
    const std::shared_ptr<ZVRepoListVipModel>& vipM() const { return vipM_; }
    const std::shared_ptr<ZVCRMBusinessDetailModel>& detailM() const { return detailM_; }
    const std::shared_ptr<ZVCRMBusinessDetailMoreModel>& detailMoreM() const { return detailMoreM_; }
    const SuccessHandle& transBusinessSuccessHandle() const { return transBusinessSuccessHandle_; }
    const SuccessHandle& bindBusinessSuccessHandle() const { return bindBusinessSuccessHandle_; }
    const SuccessHandle& releaseBusinessSuccessHandle() const { return releaseBusinessSuccessHandle_; }
    const SuccessHandle& vipBindingSuccessHandle() const { return vipBindingSuccessHandle_; }
    // The analytics events of the three operations (none where the pool lacks the operation).
    const std::optional<std::string>& releaseEvent() const { return kPage_releaseStr_; }
    const std::optional<std::string>& bindingEvent() const { return kPage_bindingStr_; }
    const std::optional<std::string>& transEvent() const { return kPage_transStr_; }
    // Whether an operation's request is out.
    bool isOperating() const { return operating_; }

    ZVCRMDetailOperateView& operaterView();
    kit::TableView& tableView();

    // The bar's buttons.
    void releaseAction();
    void bindingAction();
    void transAction();

    // Passes sheets to handleACClickAtIndex and alerts to handleALClickAtIndex.
    void actionSheetClickedButtonAtIndex(kit::ActionSheet& actionSheet, long buttonIndex) override;
    void alertViewClickedButtonAtIndex(kit::AlertView& alertView, long buttonIndex) override;
    void handleACClickAtIndex(long buttonIndex, kit::ActionSheet& actionSheet);
    void handleALClickAtIndex(long buttonIndex, kit::AlertView& alertView);

    long numberOfSectionsInTableView(kit::TableView& tableView) override;
    long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
    std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                       const kit::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(kit::TableView& tableView,
                                                           const kit::IndexPath& indexPath) override;

protected:
    // The subclass fixes the table style (0 plain, 1 grouped).
    explicit ZVCRMDetailBaseController(long style);

    void viewDidLoad() override;
    // Report the page of pageStr while the screen is on view.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The analytics page of the screen in its pool; none here.
    virtual const char* pageStr() const { return nullptr; }
    virtual void setupItems();
    virtual void setupSubviews();

    // Whether the screen is still in a navigation stack; answers that come after it left do nothing.
    bool isInNavigationStack() const;

    void setDetailM(std::shared_ptr<ZVCRMBusinessDetailModel> detailM) { detailM_ = std::move(detailM); }
    void setDetailMoreM(std::shared_ptr<ZVCRMBusinessDetailMoreModel> detailMoreM) {
        detailMoreM_ = std::move(detailMoreM);
    }
    std::shared_ptr<kit::AlertViewDelegate> alertDelegate();

    void _releaseOpWithIndex(long index);
    void _bindingOpWithIndex(long index);
    void _bindingVIPWithIndex(long index);
    void _transOp();
    void _showALWithTag(long tag, const std::string& msg, bool success);

private:
    // Sends an operation under the dimmed loading overlay; the completion gets the flag and text.
    void sendOperation(const std::shared_ptr<ZVBaseRequest>& request,
                       std::function<void(ZVCRMDetailBaseController&, bool, const std::string&)> done);
    // Shows the failure alert of an operation that cannot be sent.
    void refuseOperation(long tag, const ResultTexts& texts);

    std::shared_ptr<ZVCRMBusinessDetailModel> detailM_;
    std::shared_ptr<ZVCRMBusinessDetailMoreModel> detailMoreM_;
    std::optional<std::string> businessId_;
    ReleaseReasons releaseReasons_;
    std::shared_ptr<ZVRepoListVipModel> vipM_;
    long style_;
    unsigned type_ = 0;
    std::shared_ptr<ZVCRMDetailOperateView> operaterView_;
    std::shared_ptr<kit::TableView> tableView_;
    SuccessHandle transBusinessSuccessHandle_;
    SuccessHandle bindBusinessSuccessHandle_;
    SuccessHandle releaseBusinessSuccessHandle_;
    SuccessHandle vipBindingSuccessHandle_;
    std::optional<std::string> kPage_releaseStr_;
    std::optional<std::string> kPage_bindingStr_;
    std::optional<std::string> kPage_transStr_;
    // The reasons the open release sheet shows.
    std::vector<std::shared_ptr<ZVRepoReleaseTypeModel>> shownReasons_;
    bool operating_ = false;
};
