/*
 * Turns the raw rows of the chosen list into sorted and folded pie rows, then feeds the pie, the
 * switch bar and the legend from them. Each reload runs in that order, because the legend reads
 * the slice names and values that the pie step leaves behind, and the pie's colours. Slice i, name
 * label i and percentage label i belong together, which lets a tap on a name drive the pies and a
 * selected slice drive the highlight. Switching lists only records the choice and tells the
 * delegate; new content appears with the next reloadData.
 */
#include "insight/ZVChartBottomView.h"

#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/UIFont+ZV.h"
#include "foundation/ui/UIView+ZV.h"
#include "platform/core/NumberConversion.h"
#include "platform/core/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kBottomViewLineColor = "#153c50";

// Accepts a count as a number or as text, so 120 and "120" give the same result. A missing key, or
// a value that yields no integer, counts as 0.
std::int64_t bottomViewInteger(const kit::Json& row, const char* key) {
    const auto found = row.find(key);
    if (found == row.end()) return 0;
    if (found->is_string()) return kit::integerValue(found->get<std::string>());
    return kit::jsonInteger(*found).value_or(0);
}

}  // namespace

ZVChartBottomView::ZVChartBottomView(const kit::Rect& frame) : ZVBaseView(frame) {}

std::vector<ZVPieChartModel> ZVChartBottomView::dataRegulationWithdataArray(const kit::Json& rows, bool categories) {
    std::vector<ZVPieChartModel> models;
    if (!rows.is_array()) return models;
    const char* nameKey = categories ? "dispCateName" : "dispCityName";
    for (const auto& row : rows) {
        // Entries that are not objects are skipped, while an object without a usable name still
        // becomes a row, so its views stay in the total.
        if (!row.is_object()) continue;
        ZVPieChartModel model;
        const auto name = row.find(nameKey);
        if (name != row.end() && name->is_string()) model.dispCateName = name->get<std::string>();
        // The sum goes back to text because the model holds its value that way: pcPv "120" and
        // mobilePv 30 give "150". The later steps parse it again.
        model.value = std::to_string(bottomViewInteger(row, "pcPv") + bottomViewInteger(row, "mobilePv"));
        models.push_back(std::move(model));
    }
    return handleData(arraySort(std::move(models)));
}

std::vector<ZVPieChartModel> ZVChartBottomView::arraySort(std::vector<ZVPieChartModel> rows) {
    // Compares the parsed numbers, since as texts "90" would sort above "150". The stable sort
    // leaves rows with equal values in their incoming order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& left, const auto& right) {
        return kit::integerValue(left.value) > kit::integerValue(right.value);
    });
    return rows;
}

// Expects rows sorted largest first, as it keeps the leading ones by position. Eight rows come
// back unchanged; nine become eight, the first seven plus one row holding the sum of the last two.
std::vector<ZVPieChartModel> ZVChartBottomView::handleData(const std::vector<ZVPieChartModel>& rows) {
    if (rows.size() < kFoldFrom) return rows;
    std::vector<ZVPieChartModel> folded(rows.begin(), rows.begin() + kKeptRows);
    std::int64_t rest = 0;
    for (std::size_t i = kKeptRows; i < rows.size(); ++i) rest += kit::integerValue(rows[i].value);
    folded.push_back({kOtherTitle, std::to_string(rest)});
    return folded;
}

// Must run on a view already owned by a shared_ptr, since the steps below call shared_from_this.
// The label lists are emptied first because createShowLabels appends to them; a selection reported
// before they are refilled finds no label and does no harm.
void ZVChartBottomView::reloadData() {
    totalPVArray_.clear();
    titleLBArray_.clear();
    percentLabels_.clear();
    totalPVArray_ = dataRegulationWithdataArray(popularData != 0 ? popularTypeData : popularRegionData, popularData != 0);
    setPieChart();
    setSelectTypeOrAreaBtn();
    createShowLabels();
}

void ZVChartBottomView::setPieChart() {
    // Sorted again because the folded row was appended last and may be larger than the rows before
    // it: nine rows of 10 fold into seven of 10 and one of 20, which moves to the front.
    const auto rows = arraySort(totalPVArray_);
    sliceNames_.clear();
    sliceValues_.clear();
    std::int64_t sum = 0;
    for (const auto& row : rows) {
        const auto value = kit::integerValue(row.value);
        // Zero rows are left out of both lists, so names and values stay parallel and their index
        // is the slice index.
        if (value == 0) continue;
        sliceNames_.push_back(row.dispCateName);
        sliceValues_.push_back(row.value);
        sum += value;
    }
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    // Created once and reused by later loads, so its frame comes from the bounds at the first
    // load.
    if (!pieChartView_) {
        pieChartView_ = std::make_shared<ZVPieChartView>(kit::Rect{w / 4, 0, w / 2, h - 50});
        addSubview(pieChartView_);
    }
    pieChartView_->title = std::to_string(sum);
    pieChartView_->setDelegate(std::static_pointer_cast<ZVChartBottomView>(shared_from_this()));
    pieChartView_->slicesTitle = sliceNames_;
    pieChartView_->slicesSize = sliceValues_;
    pieChartView_->reloadView();
}

// Adds the button to selectBar_, which must exist by then. When the custom font is unavailable the
// button keeps its own.
std::shared_ptr<kit::Button> ZVChartBottomView::makeSwitchButton(const kit::Rect& frame, const std::string& title) {
    auto button = std::make_shared<kit::Button>(kit::ButtonType::System, frame);
    button->setTitle(title, kit::ControlState::Normal);
    button->layer().setCornerRadius(15);
    button->layer().setBorderWidth(1);
    button->layer().setBorderColor(ZV::colorWithHexString(kBottomViewLineColor));
    if (const auto font = ZV::appLantingThinBlack(14)) button->titleLabel().setFont(*font);
    selectBar_->addSubview(button);
    return button;
}

void ZVChartBottomView::setSelectTypeOrAreaBtn() {
    const double w = bounds().size.width;
    if (!selectBar_) {
        selectBar_ = std::make_shared<kit::View>(kit::Rect{0, 0, 250, 40});
        selectBar_->setClipsToBounds(true);
        addSubview(selectBar_);
        // The buttons belong to this view, so their handlers hold it weakly; a strong pointer
        // would form a cycle and keep the view alive.
        const std::weak_ptr<ZVChartBottomView> weak = std::static_pointer_cast<ZVChartBottomView>(shared_from_this());
        categoryButton_ = makeSwitchButton({0, 5, 120, 30}, "热门类别");
        categoryButton_->addTarget([weak](kit::Control&) {
            if (const auto self = weak.lock()) self->popularCategory();
        }, kit::ControlEvents::TouchUpInside);
        regionButton_ = makeSwitchButton({130, 5, 115, 30}, "热门区域");
        regionButton_->addTarget([weak](kit::Control&) {
            if (const auto self = weak.lock()) self->popularRegion();
        }, kit::ControlEvents::TouchUpInside);
    }
    const double screenHeight = kit::Screen::mainScreen().bounds().size.height;
    // A width of exactly 320 gets a smaller offset. With a screen height of 568 that gives 142 -
    // 67.5 = 74.5, cut to 74; at another width and a height of 667 it is 166.75 - 80 = 86.75, cut
    // to 86.
    const double y = std::trunc(w == 320 ? screenHeight / 4 - 67.5 : screenHeight / 4 - 80);
    // At 125 wide the clipping bar shows just the category button, which ends at 120, and hides
    // the region button, which starts at 130. The x given here suits the 250 width, so the next
    // line centres the bar again for the narrow case.
    selectBar_->setFrame({(w - 250) / 2, y, isShowChangeDataBtn ? 250.0 : 125.0, 40});
    ZV::setCenterX(*selectBar_, w / 2);
    bringSubviewToFront(selectBar_.get());
    popularData != 0 ? setSelectTypeBtnStyle() : setSelectRegionBtnStyle();
}

void ZVChartBottomView::setSelectTypeBtnStyle() {
    const auto chosen = ZV::colorWithHexString(kBottomViewLineColor);
    categoryButton_->setTintColor(ZV::colorWithHexString("#ffffff"));
    categoryButton_->setBackgroundColor(chosen);
    // The chosen button takes no touches, so tapping it again does not report the same switch
    // twice; the other one is enabled in the same step.
    categoryButton_->setUserInteractionEnabled(false);
    regionButton_->setTintColor(chosen);
    regionButton_->setBackgroundColor(kit::Color::clear());
    regionButton_->setUserInteractionEnabled(true);
}

void ZVChartBottomView::setSelectRegionBtnStyle() {
    const auto chosen = ZV::colorWithHexString(kBottomViewLineColor);
    regionButton_->setTintColor(ZV::colorWithHexString("#ffffff"));
    regionButton_->setBackgroundColor(chosen);
    regionButton_->setUserInteractionEnabled(false);
    categoryButton_->setTintColor(chosen);
    categoryButton_->setBackgroundColor(kit::Color::clear());
    categoryButton_->setUserInteractionEnabled(true);
}

void ZVChartBottomView::createShowLabels() {
    // The old legend goes with all its labels, and a new one is built, since the number of rows
    // can change with each load.
    if (legendView_) legendView_->removeFromSuperview();
    const double w = bounds().size.width;
    const double screenHeight = kit::Screen::mainScreen().bounds().size.height;
    legendView_ = std::make_shared<kit::View>(kit::Rect{0, 2 * screenHeight / 3 - 50, w, 120});
    addSubview(legendView_);

    std::int64_t total = 0;
    for (const auto& value : sliceValues_) total += kit::integerValue(value);
    std::vector<double> fractions;
    for (const auto& value : sliceValues_) {
        fractions.push_back(total ? static_cast<double>(kit::integerValue(value)) / static_cast<double>(total) : 0);
    }
    const std::weak_ptr<ZVChartBottomView> weak = std::static_pointer_cast<ZVChartBottomView>(shared_from_this());
    double others = 0;
    for (std::size_t i = 0; i < fractions.size(); ++i) {
        const bool last = i + 1 == fractions.size();
        // The last slice takes what the earlier ones leave: shares of 0.5 and 0.3 give it 1 - 0.8,
        // shown as "20%". A single slice gets "100%".
        const std::string percent = kit::format("%0.0f%%", (last ? 1 - others : fractions[i]) * 100);
        others += fractions[i];
        // Values run largest first, so once a share rounds to "0%" the legend stops there. Of 700,
        // 298 and 2 the last is 0.2%, and only two entries appear; the label lists can thus be
        // shorter than the slices.
        if (percent == "0%") break;
        const bool left = i % 2 == 0;
        // Two entries share a row, 32 points apart: entry 3 goes to the right column at y = 32 *
        // (3 / 2) = 32, the division being an integer one.
        const double y = 32.0 * static_cast<double>(i / 2);
        // Colours repeat when there are more slices than colours; the colour list must not be
        // empty.
        const kit::Color color = pieChartView_->sliceColors()[i % pieChartView_->sliceColors().size()];

        auto bar = std::make_shared<kit::Label>(kit::Rect{left ? w / 2 - 155 : w / 2 + 10, y - 4, 3, 14});
        bar->setBackgroundColor(color);
        legendView_->addSubview(bar);

        auto name = std::make_shared<kit::Label>(kit::Rect{left ? w / 2 - 145 : w / 2 + 20, y - 13, 95, 30});
        name->setText(sliceNames_[i]);
        name->setTextAlignment(kit::TextAlignment::Left);
        name->setTextColor(color);
        name->setAlpha(i == 0 ? 1 : 0.3);
        name->setUserInteractionEnabled(true);
        // Weak because the label owns the recognizer and the recognizer owns this closure.
        const std::weak_ptr<kit::Label> weakName = name;
        name->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak, weakName](kit::GestureRecognizer&) {
            const auto self = weak.lock();
            const auto tapped = weakName.lock();
            if (self && tapped) self->tapTitleLabelAction(*tapped);
        }));
        legendView_->addSubview(name);
        titleLBArray_.push_back(name);

        auto share = std::make_shared<kit::Label>(kit::Rect{left ? w / 2 - 50 : w / 2 + 115, y - 13, 40, 30});
        share->setText(percent);
        share->setTextAlignment(kit::TextAlignment::Right);
        share->setTextColor(color);
        legendView_->addSubview(share);
        percentLabels_.push_back(share);
    }
}

void ZVChartBottomView::zvpieChartDidSelectSliceAtIndex(ZVPieChartView&, std::size_t index) {
    // A slice too small to have a legend entry has no label at its index; then no name is chosen
    // and all of them are dimmed.
    const std::string* selected = index < titleLBArray_.size() ? &titleLBArray_[index]->text() : nullptr;
    for (auto& name : titleLBArray_) name->setAlpha(selected && name->text() == *selected ? 1 : 0.3);
}

// Entries are matched by text, so names that are equal light up, and bulge their slices, together.
// The slices are set directly on each pie, which does not call the delegate back.
void ZVChartBottomView::tapTitleLabelAction(const kit::Label& label) {
    const std::string tapped = label.text();
    for (std::size_t j = 0; j < titleLBArray_.size(); ++j) {
        const bool match = titleLBArray_[j]->text() == tapped;
        titleLBArray_[j]->setAlpha(match ? 1 : 0.3);
        for (const auto& pie : {pieChartView_->pieChart(), pieChartView_->smallPieChart()}) {
            if (!pie) continue;
            match ? pie->setSliceSelectedAtIndex(static_cast<long>(j)) : pie->setSliceDeselectedAtIndex(static_cast<long>(j));
        }
    }
}

// Needs the buttons that the first reloadData creates. The choice is stored before the delegate is
// told, so a delegate that reloads at once gets the category rows.
void ZVChartBottomView::popularCategory() {
    setSelectTypeBtnStyle();
    popularData = 1;
    if (const auto delegate = delegate_.lock()) delegate->changePopularCategoryData();
}

// The mirror of popularCategory, with the same order: style, choice, then delegate.
void ZVChartBottomView::popularRegion() {
    setSelectRegionBtnStyle();
    popularData = 0;
    if (const auto delegate = delegate_.lock()) delegate->changePopularRegionData();
}
