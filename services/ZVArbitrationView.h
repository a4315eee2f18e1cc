#pragma once

#include "foundation/state/ZVCityModel.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "services/ZVCheckFormView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class DatePicker;
class ImageView;
class TableView;
}  // namespace kit

class ZVArbitrationDelegate;

// The licence page "执照认证": the licence photo, the company name with a lookup that fills the
// other licence fields, registration number, legal representative, business term (two dates from
// the date picker), city (from the full city list) and the merchant's account name. Hands photo
// taking, the lookup and the upload to its delegate. Made with make(); main thread only.
class ZVArbitrationView : public ZVCheckFormView, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    static constexpr const char* kEmptyCompanyText = "企业名称不能为空";
    static constexpr const char* kHintText = "请上传带有二维码的新版营业执照";
    static constexpr const char* kPlaceholderImageName = "Arbitration-business";
    static constexpr long kStartDateTag = 20;
    static constexpr long kEndDateTag = 21;
    static constexpr std::size_t kCityIndex = 5;
    static constexpr std::size_t kContentCount = 7;
    static constexpr long kTakePhotoTag = 4100;  // for scripts

    static std::shared_ptr<ZVArbitrationView> make(const kit::Rect& frame);
    explicit ZVArbitrationView(const kit::Rect& frame);

    void setDelegate(std::weak_ptr<ZVArbitrationDelegate> delegate) { delegate_ = std::move(delegate); }

    bool hasSelectImg() const { return hasSelectImg_; }
    const std::shared_ptr<kit::ImageView>& contentImg() const { return contentImg_; }
    const std::shared_ptr<kit::Button>& inputBtn() const { return inputBtn_; }
    const std::shared_ptr<kit::DatePicker>& datePicker() const { return datePicker_; }
    const std::shared_ptr<kit::TableView>& cityTabelView() const { return cityTabelView_; }
    const std::shared_ptr<ZVCityModel>& selectedCityModel() const { return selectedCityModel_; }

    void reSetImage(const kit::ImagePtr& image);
    // A lookup's answer (five texts), or none after a failure: re-enables the lookup button.
    void updateData(const std::optional<std::vector<std::string>>& data);
    void getContentInput();
    void dateChanged();
    void selectCity(long section, long row);

    bool textFieldShouldBeginEditing(kit::TextField& textField) override;
    void textFieldDidBeginEditing(kit::TextField& textField) override;

    long numberOfSectionsInTableView(kit::TableView& tableView) override;
    long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
    std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                      const kit::IndexPath& indexPath) override;
    std::vector<std::string> sectionIndexTitlesForTableView(kit::TableView& tableView) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(kit::TableView& tableView,
                                                           const kit::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    void layoutSubviews() override;
    void uploadMessage() override;
    void getPicture(long tag) override;

private:
    void build();
    void layoutRows();

    std::weak_ptr<ZVArbitrationDelegate> delegate_;
    bool hasSelectImg_ = false;
    kit::ImagePtr defaultImg_;
    std::shared_ptr<kit::ImageView> contentImg_;
    std::shared_ptr<kit::Button> inputBtn_;
    std::shared_ptr<kit::DatePicker> datePicker_;
    std::shared_ptr<kit::TableView> cityTabelView_;
    std::shared_ptr<ZVCityModel> selectedCityModel_;
    long selectedTFTag_ = 0;
    std::vector<std::shared_ptr<kit::View>> rows_;
    std::shared_ptr<kit::View> photoRow_;
    std::shared_ptr<kit::Button> takePhotoButton_;
};
