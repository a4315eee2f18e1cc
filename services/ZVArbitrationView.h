#pragma once

#include "foundation/state/ZVCityModel.h"
#include "services/ZVCheckCellB.h"
#include "services/ZVDocumentFormView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class TableView;
}  // namespace kit

class ZVArbitrationDelegate;
class ZVCheckCellC;

// The licence page "执照认证": the licence photo, the company name with a lookup that fills the
// other licence fields, registration number, legal representative, business term (two dates from
// the date picker), city (from the full city list) and the merchant's account name. Hands photo
// taking, the lookup and the upload to its delegate. Made with make(); main thread only.
class ZVArbitrationView : public ZVDocumentFormView {
public:
    static constexpr const char* kEmptyCompanyText = "企业名称不能为空";
    static constexpr const char* kHintText = "请上传带有二维码的新版营业执照";
    static constexpr const char* kPlaceholderImageName = "Arbitration-business";
    static constexpr long kStartDateTag = ZVCheckCellB::kStartDateTag;
    static constexpr long kEndDateTag = ZVCheckCellB::kEndDateTag;
    static constexpr long kCityTag = 11;
    static constexpr std::size_t kCityIndex = 5;
    static constexpr std::size_t kContentCount = 7;
    static constexpr long kTakePhotoTag = 4100;  // for scripts

    static std::shared_ptr<ZVArbitrationView> make(const kit::Rect& frame);
    explicit ZVArbitrationView(const kit::Rect& frame);

    void setDelegate(std::weak_ptr<ZVArbitrationDelegate> delegate) { delegate_ = std::move(delegate); }

    // The company row; its lookup button is `inputBtn` once it has been tapped.
    const std::shared_ptr<ZVCheckCellC>& companyCell() const { return companyCell_; }
    const std::shared_ptr<kit::Button>& inputBtn() const { return inputBtn_; }
    const std::shared_ptr<kit::TableView>& cityTabelView() const { return cityTabelView_; }
    const std::shared_ptr<ZVCityModel>& selectedCityModel() const { return selectedCityModel_; }

    // A lookup's answer (five texts), or none after a failure: re-enables the lookup button.
    void updateData(const std::optional<std::vector<std::string>>& data);
    void getContentInput();
    void dateChanged() override;
    // The city chooser takes the form's frame.
    void layoutSubviews() override;
    void selectCity(long section, long row);

    bool textFieldShouldBeginEditing(kit::TextField& textField) override;
    void textFieldDidBeginEditing(kit::TextField& textField) override;

    // The form table (by the base) and the city chooser.
    long numberOfSectionsInTableView(kit::TableView& tableView) override;
    long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
    std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                      const kit::IndexPath& indexPath) override;
    std::vector<std::string> sectionIndexTitlesForTableView(kit::TableView& tableView) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(kit::TableView& tableView,
                                                           const kit::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    void uploadMessage() override;

protected:
    void requestPhoto() override;

private:
    void build();
    void showCityTable();
    static bool isCityTable(const kit::TableView& tableView);

    std::weak_ptr<ZVArbitrationDelegate> delegate_;
    std::shared_ptr<ZVCheckCellC> companyCell_;
    std::shared_ptr<kit::Button> inputBtn_;
    std::shared_ptr<kit::TableView> cityTabelView_;
    std::shared_ptr<ZVCityModel> selectedCityModel_;
    long selectedTFTag_ = 0;
};
