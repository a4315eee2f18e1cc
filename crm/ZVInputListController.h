#pragma once

#include "crm/ZVCRMPageReporting.h"
#include "crm/ZVInputMessageItem.h"
#include "foundation/ui/ZVBaseViewController.h"
#include "platform/core/Json.h"
#include "platform/core/Subscription.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {
class Button;
class TableView;
}  // namespace kit
class ZVBaseRequest;

// The form that enters a new opportunity (into the temporary or private pool, chosen in a sheet)
// or, with isVip, a new key customer: the enterprise/personal switch, the user's city and product
// line (read only), company (enterprise only), contact and phone (required) and an optional
// address. Switching the type rebuilds every row, empty. The view lifts when the keyboard would
// cover the field being edited.
//
// A submission is refused while one is pending. The success alert pops the form only while it is
// still the top of its navigation stack, then calls reloadData. Main thread only.
class ZVInputListController : public ZVBaseViewController,
                              public ZVCRMPageReporting,
                              public kit::TableViewDataSource,
                              public kit::TableViewDelegate,
                              public kit::ActionSheetDelegate,
                              public kit::AlertViewDelegate {
public:
    static constexpr long kPoolSheetTag = 201;
    static constexpr long kMissingTextAlertTag = 222;
    static constexpr double kRowHeight = 50;
    static constexpr double kFooterHeight = 80;
    static constexpr const char* kSubmitTitle = "提交";
    static constexpr const char* kSubmitColor = "#44c0fe";
    static constexpr const char* kInputFailed = "录入失败";
    static constexpr const char* kYellowPages = "黄页";
    static constexpr const char* kRecruitment = "招聘";
    static constexpr int kYellowPagesLine = 100001;

    ZVInputListController();

    bool isVip() const { return isVip_; }
    void setIsVip(bool isVip) { isVip_ = isVip; }
    void setReloadData(std::function<void()> reloadData) { reloadData_ = std::move(reloadData); }

    const std::vector<std::shared_ptr<ZVInputMessageItem>>& dataArray() const { return dataArray_; }
    const std::vector<std::string>& keys() const { return keys_; }
    const kit::Json& businessDict() const { return businessDict_; }
    const std::shared_ptr<kit::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<kit::Button>& commitButton() const { return commitButton_; }
    bool isSubmitting() const { return submitting_; }
    // The view's centre y at set-up, from which the keyboard lifts it.
    double oldY() const { return oldY_; }

    // Rebuilds the rows for type 1 (enterprise) or 0 (personal) and reloads the table.
    void setupData(unsigned type);
    void commitBtnClick();
    // True when every required row has a text; otherwise raises the "温馨提示" alert.
    bool checkItemText();
    void getBusinessContent();
    void bindingAction();
    void commitOpportunityWithlibType(const std::string& libType);
    void commitVipBusi();
    void showSuccessAlert();
    // "黄页" for the yellow-pages product line, "招聘" otherwise.
    std::string productLineStr();

    void input_keyboardWasShown(const kit::Json& userInfo);
    void input_keyboardWillBeHidden();

    long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
    std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                       const kit::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(kit::TableView& tableView,
                                                           const kit::IndexPath& indexPath) override;
    void actionSheetClickedButtonAtIndex(kit::ActionSheet& actionSheet, long buttonIndex) override;
    void alertViewClickedButtonAtIndex(kit::AlertView& alertView, long buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setup();
    void addObserver();
    std::shared_ptr<kit::View> makeFooterView();
    // Sends the request with the form's overlay, and answers as the form does.
    void send(const std::shared_ptr<ZVBaseRequest>& request);
    std::string pageName() const;

    bool isVip_ = false;
    bool submitting_ = false;
    std::function<void()> reloadData_;
    std::vector<std::shared_ptr<ZVInputMessageItem>> dataArray_;
    std::vector<std::string> keys_;
    kit::Json businessDict_ = kit::Json::object();
    std::shared_ptr<kit::TableView> tableView_;
    std::shared_ptr<kit::View> footerView_;
    std::shared_ptr<kit::Button> commitButton_;
    double oldY_ = 0;
    kit::Subscription keyboardShowObserver_;
    kit::Subscription keyboardHideObserver_;
};
