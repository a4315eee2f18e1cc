/*
 * Fills in the business licence form: seven text fields, a photo and a city chooser laid over the
 * form. The fields are known by their position, so inputTFArray_ and contentArray_ run in parallel
 * in the order in which build() adds the rows, and the delegate receives the texts in that order.
 * Dates come from the picker and the city from the second table, never from the keyboard. The page
 * is data source and delegate of both tables and tells them apart by tag, handing the form's calls
 * to its base class.
 */
#include "services/ZVArbitrationView.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/ui/CalculateUtil.h"
#include "foundation/ui/UIColor+ZV.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "selection/ZVCityCateVM.h"
#include "services/ZVArbitrationDelegate.h"
#include "services/ZVCheckCell.h"
#include "services/ZVCheckCellC.h"

ZVArbitrationView::ZVArbitrationView(const kit::Rect& frame)
    : ZVDocumentFormView(frame, kContentCount, kHintText, 3, kPlaceholderImageName, kTakePhotoTag) {}

// Building is a separate step because build() calls shared_from_this, which needs the page to be
// owned by a shared_ptr already.
std::shared_ptr<ZVArbitrationView> ZVArbitrationView::make(const kit::Rect& frame) {
    auto page = std::make_shared<ZVArbitrationView>(frame);
    page->build();
    return page;
}

void ZVArbitrationView::build() {
    buildDocument();
    const std::weak_ptr<ZVArbitrationView> weak = std::static_pointer_cast<ZVArbitrationView>(shared_from_this());

    // Every row is built here, once, so each content entry has its field from the start.
    companyCell_ = std::make_shared<ZVCheckCellC>();
    companyCell_->titleLable()->setText("企业名称");
    companyCell_->contentInput()->setPlaceholder("请按照营业执照上的企业名称填写");
    // The page is held weakly, since it owns the cell and a strong capture could keep both alive.
    // The button is remembered on its first tap, which is why other methods test inputBtn_ for
    // null.
    companyCell_->inputBtn()->addTarget(
        [weak](kit::Control& sender) {
            if (const auto page = weak.lock()) {
                if (!page->inputBtn_) page->inputBtn_ = std::static_pointer_cast<kit::Button>(sender.shared_from_this());
                page->getContentInput();
            }
        },
        kit::ControlEvents::TouchUpInside);
    addInputField(companyCell_->contentInput());
    addFieldRow(companyCell_);

    // The order of these calls fixes the field numbers: 0 company, 1 registration number, 2 legal
    // person, 3 and 4 the dates, 5 the city, 6 the account. A row moved or inserted shifts the
    // texts that updateData, dateChanged and the upload use by number.
    const auto plainRow = [this](const char* title, const char* placeholder) {
        auto row = std::make_shared<ZVCheckCell>();
        row->titleLbel()->setText(title);
        row->contentInput()->setPlaceholder(placeholder);
        addInputField(row->contentInput());
        addFieldRow(row);
    };
    plainRow("注册号", "请填写注册号");
    plainRow("法人代表", "请填写法人代表");

    auto term = std::make_shared<ZVCheckCellB>();
    term->titleLabel()->setText("营业期限");
    term->startDateTF()->setPlaceholder("起始日期");
    term->endDateTF()->setPlaceholder("截止日期");
    addInputField(term->startDateTF());
    addInputField(term->endDateTF());
    addFieldRow(term);

    plainRow("所在地", "请填写所在地");
    plainRow("Zova账户名", "请填写用户名/手机/邮箱");

    // Over everything when shown. Its rows and letter index come with its data source, when it
    // first shows: a hidden table is laid out all the same, and the index's letters would load
    // their font with the page.
    cityTabelView_ = std::make_shared<kit::TableView>(myTabelView_->frame(), kit::TableViewStyle::Grouped);
    cityTabelView_->setTag(kCityTag);
    cityTabelView_->setHidden(true);
    addSubview(cityTabelView_);
}

void ZVArbitrationView::layoutSubviews() {
    ZVDocumentFormView::layoutSubviews();
    // The chooser has to follow the form table, whose frame the base may just have changed. The
    // null check covers a layout that runs before build() has made it.
    if (cityTabelView_) cityTabelView_->setFrame(myTabelView_->frame());
}

void ZVArbitrationView::showCityTable() {
    // The source is attached on the first showing only; later calls just unhide the table.
    if (!cityTabelView_->dataSource()) {
        const auto self = std::static_pointer_cast<ZVArbitrationView>(shared_from_this());
        cityTabelView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
        cityTabelView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    }
    cityTabelView_->setHidden(false);
}

void ZVArbitrationView::requestPhoto() {
    if (const auto delegate = delegate_.lock()) delegate->takePhoto(*this);
}

void ZVArbitrationView::getContentInput() {
    endEditing(true);
    const std::string name = contentArray_[0];
    ZVAnalytics::doEvent(std::string("btn_click_arbitration_arbitration_input"));
    if (name.empty()) {
        showMessage(kEmptyCompanyText);
        return;
    }
    if (const auto delegate = delegate_.lock()) {
        // Disabled first: a delegate that answers at once re-enables it.
        if (inputBtn_) {
            inputBtn_->setEnabled(false);
            inputBtn_->setBackgroundColor(kit::Color::gray());
        }
        // The button stays disabled until updateData is called, so the delegate has to answer on
        // failure too.
        delegate->getContentInput(*this, name);
    }
}

void ZVArbitrationView::updateData(const std::optional<std::vector<std::string>>& data) {
    // Restores the button first, so it comes back even when there is no data to write.
    if (inputBtn_) {
        inputBtn_->setBackgroundColor(ZV::colorWithHexString(kEnabledHex));
        inputBtn_->setEnabled(true);
    }
    if (!data) return;
    const std::size_t count = inputTFArray_.size();
    // Field 0, the company name, is what was looked up and stays. With seven fields, i runs from 1
    // to 5 and takes data[0] to data[4]; a shorter list leaves the remaining ones empty.
    for (std::size_t i = 1; i + 1 < count; ++i) {
        inputTFArray_[i]->setText(i - 1 < data->size() ? (*data)[i - 1] : std::string());
    }
    if (count > 0) inputTFArray_[count - 1]->setText("");
    // The city field was just overwritten, so the earlier choice must go too, or its id would be
    // uploaded under a field that no longer shows it.
    selectedCityModel_.reset();
}

void ZVArbitrationView::dateChanged() {
    std::size_t index = 0;
    // The picker does not know which field it serves; the tag stored in
    // textFieldShouldBeginEditing decides between positions 3 and 4. With another tag the change
    // is dropped.
    if (selectedTFTag_ == kStartDateTag) {
        index = 3;
    } else if (selectedTFTag_ == kEndDateTag) {
        index = 4;
    } else {
        return;
    }
    const std::string text = CalculateUtil::getStringFromDate(datePicker_->date());
    inputTFArray_[index]->setText(text);
    contentArray_[index] = text;
}

// Returning false keeps the keyboard away: the city field opens the chooser and the date fields
// the picker. Ending the editing closes a keyboard left open by another field.
bool ZVArbitrationView::textFieldShouldBeginEditing(kit::TextField& textField) {
    if (indexOfField(textField) == static_cast<long>(kCityIndex)) {
        setDatePickerShown(false);
        showCityTable();
        return false;
    }
    selectedTFTag_ = textField.tag();
    if (selectedTFTag_ == kStartDateTag || selectedTFTag_ == kEndDateTag) {
        setDatePickerShown(true);
        endEditing(true);
        return false;
    }
    setDatePickerShown(false);
    return true;
}

void ZVArbitrationView::textFieldDidBeginEditing(kit::TextField& textField) {
    const long index = indexOfField(textField);
    const double p = contentImg_->frame().size.height;
    const double o = myTabelView_->contentOffset().y;
    // Estimates how far down the field lies and lifts the page once that passes two fifths of its
    // height. For index 1, field y 10, photo height 100 and no scrolling the sum is 50 + 50 + 10 +
    // 100 + 120 = 330; at page height 600 the limit is 240, so it lifts. Scrolled by 100 it is 230
    // and stays.
    if (50.0 * index + 50 + textField.frame().origin.y + p + 120 - o > 2 * bounds().size.height / 5) {
        liftForField(textField);
    }
}

void ZVArbitrationView::uploadMessage() {
    readFields();
    // Must come after readFields, so that the chosen city's id and not the field's text is sent.
    // With no city chosen the entry is empty.
    contentArray_[kCityIndex] = selectedCityModel_ ? std::to_string(selectedCityModel_->cityid) : std::string();
    if (hasEmptyContent() || !hasSelectImg_) {
        showMessage(kIncompleteText);
        return;
    }
    // A disabled button means an upload is already under way: a second tap sends nothing.
    if (!uploadButton_->isEnabled()) return;
    if (const auto delegate = delegate_.lock()) {
        // Disabled before the delegate is called, so an answer that comes at once is not undone
        // afterwards.
        setSubmitEnabled(false);
        delegate->arbitrationViewUploadMessage(*this, contentArray_, contentImg_->image());
    }
}

// The two tables: the form (the base's) and the city chooser.

bool ZVArbitrationView::isCityTable(const kit::TableView& tableView) { return tableView.tag() == kCityTag; }

// Calls for the form table go to the base by its qualified name; an unqualified call would come
// straight back here. Without a city list the chooser has no sections.
long ZVArbitrationView::numberOfSectionsInTableView(kit::TableView& tableView) {
    if (!isCityTable(tableView)) return ZVDocumentFormView::numberOfSectionsInTableView(tableView);
    const auto& sections = ZVCityCateVM::sharedCityCateVM()->sortedFullCityArray();
    return sections ? static_cast<long>(sections->size()) : 0;
}

long ZVArbitrationView::tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) {
    if (!isCityTable(tableView)) return ZVDocumentFormView::tableViewNumberOfRowsInSection(tableView, section);
    const auto& sections = ZVCityCateVM::sharedCityCateVM()->sortedFullCityArray();
    if (!sections || section < 0 || static_cast<std::size_t>(section) >= sections->size()) return 0;
    return static_cast<long>((*sections)[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<kit::TableViewCell> ZVArbitrationView::tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                                     const kit::IndexPath& indexPath) {
    if (!isCityTable(tableView)) return ZVDocumentFormView::tableViewCellForRowAtIndexPath(tableView, indexPath);
    auto cell = tableView.dequeueReusableCell("cityIdentifier");
    if (!cell) cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default, "cityIdentifier");
    const auto& sections = ZVCityCateVM::sharedCityCateVM()->sortedFullCityArray();
    // A negative index becomes a huge number in the cast, so this one comparison rejects both
    // ends.
    if (sections && static_cast<std::size_t>(indexPath.section) < sections->size()) {
        const auto& list = (*sections)[static_cast<std::size_t>(indexPath.section)];
        if (static_cast<std::size_t>(indexPath.row) < list.size() && list[static_cast<std::size_t>(indexPath.row)]) {
            cell->textLabel().setText(list[static_cast<std::size_t>(indexPath.row)]->cityname);
        }
    }
    return cell;
}

std::vector<std::string> ZVArbitrationView::sectionIndexTitlesForTableView(kit::TableView& tableView) {
    if (!isCityTable(tableView)) return {};
    const auto& letters = ZVCityCateVM::sharedCityCateVM()->cityFullLetterArray();
    return letters ? *letters : std::vector<std::string>{};
}

std::optional<double> ZVArbitrationView::tableViewHeightForRowAtIndexPath(kit::TableView& tableView,
                                                                          const kit::IndexPath& indexPath) {
    if (!isCityTable(tableView)) return ZVDocumentFormView::tableViewHeightForRowAtIndexPath(tableView, indexPath);
    return 40.0;
}

void ZVArbitrationView::tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) {
    if (!isCityTable(tableView)) {
        ZVDocumentFormView::tableViewDidSelectRowAtIndexPath(tableView, indexPath);
        return;
    }
    selectCity(indexPath.section, indexPath.row);
}

// The model and the field's text are set together, since the upload sends the id and the user sees
// the name. A position outside the list leaves the earlier choice alone, and the chooser closes
// either way.
void ZVArbitrationView::selectCity(long section, long row) {
    const auto& sections = ZVCityCateVM::sharedCityCateVM()->sortedFullCityArray();
    if (sections && section >= 0 && row >= 0 && static_cast<std::size_t>(section) < sections->size()) {
        const auto& list = (*sections)[static_cast<std::size_t>(section)];
        if (static_cast<std::size_t>(row) < list.size() && list[static_cast<std::size_t>(row)]) {
            selectedCityModel_ = list[static_cast<std::size_t>(row)];
            inputTFArray_[kCityIndex]->setText(selectedCityModel_->cityname);
        }
    }
    cityTabelView_->setHidden(true);
}
