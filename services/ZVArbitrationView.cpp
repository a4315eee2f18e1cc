#include "services/ZVArbitrationView.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/ui/CalculateUtil.h"
#include "foundation/ui/UIColor+ZV.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "selection/ZVCityCateVM.h"
#include "services/ZVArbitrationDelegate.h"
#include "services/ZVCheckCell.h"

namespace {
constexpr double kLicenceLookupWidth = 60;
constexpr double kLicencePickerHeight = 100;
}  // namespace

ZVArbitrationView::ZVArbitrationView(const kit::Rect& frame) : ZVCheckFormView(frame, kContentCount) {}

std::shared_ptr<ZVArbitrationView> ZVArbitrationView::make(const kit::Rect& frame) {
    auto page = std::make_shared<ZVArbitrationView>(frame);
    page->build();
    return page;
}

void ZVArbitrationView::build() {
    buildCommon();
    const double w = bounds().size.width;
    defaultImg_ = kit::Image::named(kPlaceholderImageName);
    const kit::Size placeholder = defaultImg_ ? defaultImg_->size() : kit::Size{240, 170};
    contentImg_ = std::make_shared<kit::ImageView>(kit::Rect{(w - placeholder.width) / 2, 20, placeholder.width,
                                                             placeholder.height});
    contentImg_->setImage(defaultImg_);

    rows_.push_back(hintRow(kHintText, 3, w));
    photoRow_ = std::make_shared<kit::View>(kit::Rect{0, 0, w, 0});
    photoRow_->setBackgroundColor(kit::Color::white());
    photoRow_->addSubview(contentImg_);
    takePhotoButton_ = addTakePhotoButton(*photoRow_, 0, kTakePhotoTag);
    rows_.push_back(photoRow_);

    const kit::Rect rowFrame{0, 0, w, ZVCheckCell::kRowHeight};
    auto company = std::make_shared<ZVCheckCell>(rowFrame, "企业名称", "请按照营业执照上的企业名称填写",
                                                 kLicenceLookupWidth + 5);
    auto lookup = std::make_shared<kit::Button>(kit::ButtonType::Custom,
                                                kit::Rect{w - 15 - kLicenceLookupWidth, 10, kLicenceLookupWidth, 30});
    lookup->setTitle("查询", kit::ControlState::Normal);
    lookup->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    lookup->titleLabel().setFont(kit::Font::systemFont(14));
    lookup->setBackgroundColor(ZV::colorWithHexString(kEnabledHex));
    const std::weak_ptr<ZVArbitrationView> weak = std::static_pointer_cast<ZVArbitrationView>(shared_from_this());
    lookup->addTarget(
        [weak](kit::Control& sender) {
            if (const auto page = weak.lock()) {
                if (!page->inputBtn_) page->inputBtn_ = std::static_pointer_cast<kit::Button>(sender.shared_from_this());
                page->getContentInput();
            }
        },
        kit::ControlEvents::TouchUpInside);
    company->addSubview(lookup);
    addInputField(company->contentInput());
    rows_.push_back(company);

    for (const auto& [title, placeholderText] :
         {std::pair{"注册号", "请填写注册号"}, std::pair{"法人代表", "请填写法人代表"}}) {
        auto row = std::make_shared<ZVCheckCell>(rowFrame, title, placeholderText);
        addInputField(row->contentInput());
        rows_.push_back(row);
    }

    // The business term: two date fields side by side.
    auto term = std::make_shared<ZVCheckCell>(rowFrame, "营业期限", "起始日期");
    const kit::Rect startFrame = term->contentInput()->frame();
    const double half = (startFrame.size.width - 10) / 2;
    term->contentInput()->setFrame({startFrame.origin.x, 0, half, startFrame.size.height});
    term->contentInput()->setTag(kStartDateTag);
    auto end = std::make_shared<kit::TextField>(
        kit::Rect{startFrame.origin.x + half + 10, 0, half, startFrame.size.height});
    end->setPlaceholder("截止日期");
    end->setFont(kit::Font::systemFont(14));
    end->setTag(kEndDateTag);
    term->addSubview(end);
    addInputField(term->contentInput());
    addInputField(end);
    rows_.push_back(term);

    for (const auto& [title, placeholderText] :
         {std::pair{"所在地", "请填写所在地"}, std::pair{"Zova账户名", "请填写用户名/手机/邮箱"}}) {
        auto row = std::make_shared<ZVCheckCell>(rowFrame, title, placeholderText);
        addInputField(row->contentInput());
        rows_.push_back(row);
    }
    for (const auto& row : rows_) myTabelView_->addSubview(row);
    layoutRows();

    datePicker_ = std::make_shared<kit::DatePicker>(kit::Rect{0, bounds().size.height - kLicencePickerHeight, w,
                                                              kLicencePickerHeight});
    datePicker_->setTextColor(kit::Color::white());
    datePicker_->setBackgroundColor(kit::Color::black());
    datePicker_->setHidden(true);
    datePicker_->addTarget(
        [weak](kit::Control&) {
            if (const auto page = weak.lock()) page->dateChanged();
        },
        kit::ControlEvents::ValueChanged);
    addSubview(datePicker_);

    cityTabelView_ = std::make_shared<kit::TableView>(myTabelView_->frame(), kit::TableViewStyle::Grouped);
    cityTabelView_->setTag(11);
    cityTabelView_->setHidden(true);
    cityTabelView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(
        std::static_pointer_cast<ZVArbitrationView>(shared_from_this())));
    cityTabelView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(
        std::static_pointer_cast<ZVArbitrationView>(shared_from_this())));
    addSubview(cityTabelView_);
}

void ZVArbitrationView::layoutSubviews() {
    ZVCheckFormView::layoutSubviews();
    const kit::Size size = bounds().size;
    if (datePicker_) datePicker_->setFrame({0, size.height - kLicencePickerHeight, size.width, kLicencePickerHeight});
}

void ZVArbitrationView::layoutRows() {
    const double w = bounds().size.width;
    const double photoHeight = contentImg_->frame().size.height;
    takePhotoButton_->setFrame({takePhotoButton_->frame().origin.x, photoHeight + 35,
                                takePhotoButton_->frame().size.width, takePhotoButton_->frame().size.height});
    // The note under the button follows it.
    for (const auto& sub : photoRow_->subviews()) {
        if (dynamic_cast<kit::Label*>(sub.get())) {
            sub->setFrame({sub->frame().origin.x, photoHeight + 35 + takePhotoHeight_, 200, 30});
        }
    }
    double y = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const double height = i == 1 ? photoHeight + 120 : 50;
        rows_[i]->setFrame({0, y, w, height});
        y += height;
    }
    // Room below the last row for the submit button.
    myTabelView_->setContentSize({w, y + 100});
}

void ZVArbitrationView::reSetImage(const kit::ImagePtr& image) {
    if (!image) return;
    hasSelectImg_ = true;
    const kit::Size placeholder = defaultImg_ ? defaultImg_->size() : contentImg_->frame().size;
    contentImg_->setFrame(photoFrame(image, placeholder, bounds().size.width, 20));
    contentImg_->setImage(image);
    layoutRows();
}

void ZVArbitrationView::getPicture(long) {
    datePicker_->setHidden(true);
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
        delegate->getContentInput(*this, name);
    }
}

void ZVArbitrationView::updateData(const std::optional<std::vector<std::string>>& data) {
    if (inputBtn_) {
        inputBtn_->setBackgroundColor(ZV::colorWithHexString(kEnabledHex));
        inputBtn_->setEnabled(true);
    }
    if (!data) return;
    const std::size_t count = inputTFArray_.size();
    for (std::size_t i = 1; i + 1 < count; ++i) {
        inputTFArray_[i]->setText(i - 1 < data->size() ? (*data)[i - 1] : std::string());
    }
    if (count > 0) inputTFArray_[count - 1]->setText("");
    selectedCityModel_.reset();
}

void ZVArbitrationView::dateChanged() {
    std::size_t index = 0;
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

bool ZVArbitrationView::textFieldShouldBeginEditing(kit::TextField& textField) {
    if (indexOfField(textField) == static_cast<long>(kCityIndex)) {
        datePicker_->setHidden(true);
        cityTabelView_->setHidden(false);
        return false;
    }
    selectedTFTag_ = textField.tag();
    if (selectedTFTag_ == kStartDateTag || selectedTFTag_ == kEndDateTag) {
        datePicker_->setHidden(false);
        endEditing(true);
        return false;
    }
    datePicker_->setHidden(true);
    return true;
}

void ZVArbitrationView::textFieldDidBeginEditing(kit::TextField& textField) {
    const long index = indexOfField(textField);
    const double p = contentImg_->frame().size.height;
    const double o = myTabelView_->contentOffset().y;
    if (50.0 * index + 50 + textField.frame().origin.y + p + 120 - o > 2 * bounds().size.height / 5) {
        liftForField(textField);
    }
}

void ZVArbitrationView::uploadMessage() {
    readFields();
    contentArray_[kCityIndex] = selectedCityModel_ ? std::to_string(selectedCityModel_->cityid) : std::string();
    if (hasEmptyContent() || !hasSelectImg_) {
        showMessage(kIncompleteText);
        return;
    }
    // A disabled button means an upload is already under way: a second tap sends nothing.
    if (!uploadButton_->isEnabled()) return;
    if (const auto delegate = delegate_.lock()) {
        setSubmitEnabled(false);
        delegate->arbitrationViewUploadMessage(*this, contentArray_, contentImg_->image());
    }
}

// The city chooser.

long ZVArbitrationView::numberOfSectionsInTableView(kit::TableView&) {
    const auto& sections = ZVCityCateVM::sharedCityCateVM()->sortedFullCityArray();
    return sections ? static_cast<long>(sections->size()) : 0;
}

long ZVArbitrationView::tableViewNumberOfRowsInSection(kit::TableView&, long section) {
    const auto& sections = ZVCityCateVM::sharedCityCateVM()->sortedFullCityArray();
    if (!sections || section < 0 || static_cast<std::size_t>(section) >= sections->size()) return 0;
    return static_cast<long>((*sections)[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<kit::TableViewCell> ZVArbitrationView::tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                                     const kit::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell("cityIdentifier");
    if (!cell) cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default, "cityIdentifier");
    const auto& sections = ZVCityCateVM::sharedCityCateVM()->sortedFullCityArray();
    if (sections && static_cast<std::size_t>(indexPath.section) < sections->size()) {
        const auto& list = (*sections)[static_cast<std::size_t>(indexPath.section)];
        if (static_cast<std::size_t>(indexPath.row) < list.size() && list[static_cast<std::size_t>(indexPath.row)]) {
            cell->textLabel().setText(list[static_cast<std::size_t>(indexPath.row)]->cityname);
        }
    }
    return cell;
}

std::vector<std::string> ZVArbitrationView::sectionIndexTitlesForTableView(kit::TableView&) {
    const auto& letters = ZVCityCateVM::sharedCityCateVM()->cityFullLetterArray();
    return letters ? *letters : std::vector<std::string>{};
}

std::optional<double> ZVArbitrationView::tableViewHeightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {
    return 40.0;
}

void ZVArbitrationView::tableViewDidSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath) {
    selectCity(indexPath.section, indexPath.row);
}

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
