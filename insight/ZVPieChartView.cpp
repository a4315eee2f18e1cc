/*
 * Draws a ring-shaped chart from two stacked pies that share one set of slices, a coloured one of
 * type 0 and a dark one of type 1. The owner fills slicesTitle, slicesSize and title, which must
 * match in length where they are lists, and then has the view rebuilt. A rebuild adds the ring,
 * the main pie, the small pie and the centre image in that order, since the last two are placed
 * inside the main pie. Both pies use this object as data source and delegate, and the type tells
 * it which one is asking. Selections on the main pie are carried over to the small one.
 */
#include "insight/ZVPieChartView.h"

#include "foundation/ui/UIColor+ZV.h"
#include "platform/core/Text.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <numbers>

namespace {

constexpr const char* kPieViewBorderColor = "#153C50";
constexpr const char* kPieViewTextColor = "#83A1BF";

std::shared_ptr<kit::View> pieViewCircle(double diameter, kit::Point center) {
    auto circle = std::make_shared<kit::View>(kit::Rect{center.x - diameter / 2, center.y - diameter / 2, diameter,
                                                        diameter});
    circle->layer().setCornerRadius(diameter / 2);
    circle->layer().setBorderWidth(0.6);
    circle->layer().setBorderColor(ZV::colorWithHexString(kPieViewBorderColor));
    circle->setUserInteractionEnabled(false);
    return circle;
}

}  // namespace

ZVPieChartView::ZVPieChartView(const kit::Rect& frame) : ZVBaseView(frame) {
    for (const char* hex : {"#5aa7cd", "#5995cb", "#136b95", "#3a7896", "#75b8d7", "#025980", "#2f9ace", "#44c0fe"}) {
        sliceColors_.push_back(ZV::colorWithHexString(hex));
    }
}

void ZVPieChartView::layoutSubviews() {
    ZVBaseView::layoutSubviews();
    // Only a new size rebuilds: adding the pies must not start another layout pass.
    if (bounds().size != builtSize_) reloadView();
}

void ZVPieChartView::reloadView() {
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    // Recorded before any subview is added, so a layout pass set off by the rebuild finds the same
    // size and stops. The start value of -1 by -1 makes the first layout pass build.
    builtSize_ = bounds().size;
    const kit::Point centre{w / 2, h / 2 - 50};
    const bool narrow = w == kNarrowWidth;
    // The view must already be owned by a shared_ptr here, so a rebuild cannot run from the
    // constructor.
    const auto self = std::static_pointer_cast<ZVPieChartView>(shared_from_this());

    // The small pie and the centre image are subviews of the main pie and leave the screen with
    // it.
    if (pieChart_) pieChart_->removeFromSuperview();
    // The ring goes in before the pie and so lies beneath it. It is 220 across around a pie of
    // 180, or 150 when narrow.
    setTorus(centre, narrow);

    pieChart_ = std::make_shared<HVPieChart>(kit::Rect{});
    pieChart_->setFrame({0, 0, w, h});
    pieChart_->type = 0;
    pieChart_->setDataSource(std::static_pointer_cast<HVPieChartDataSource>(self));
    pieChart_->setDelegate(std::static_pointer_cast<HVPieChartDelegate>(self));
    pieChart_->startPieAngle = std::numbers::pi / 2;
    pieChart_->animationSpeed = 1;
    pieChart_->labelFont = kit::Font::systemFont(15);
    pieChart_->labelRadius = 80;
    pieChart_->setPieRadius(narrow ? 75 : 90);
    pieChart_->showLabel = false;
    pieChart_->showPercentage = false;
    pieChart_->setPieBackgroundColor(kit::Color::clear());
    pieChart_->setPieCenter(centre);
    pieChart_->labelShadowColor = kit::Color::black();
    addSubview(pieChart_);
    pieChart_->slicesContentArray = slicesTitle;
    pieChart_->reloadData();

    setSmallPie(centre, narrow);

    centreImage_ = std::make_shared<kit::ImageView>(kit::Image::named("background"));
    centreImage_->setFrame({centre.x - 60, centre.y - 60, 120, 120});
    centreImage_->layer().setCornerRadius(60);
    centreImage_->setClipsToBounds(true);
    pieChart_->addSubview(centreImage_);  // its touches go on to the main pie

    if (!slicesTitle.empty()) {
        // A leading kOtherTitle slice is passed over, so the first named category or region starts
        // out selected.
        const long initial = slicesTitle.front() == kOtherTitle ? 1 : 0;
        pieChart_->setSliceSelectedAtIndex(initial);
        smallPieChart_->setSliceSelectedAtIndex(initial);
    }
}

void ZVPieChartView::setTorus(kit::Point center, bool narrow) {
    if (torusView_) torusView_->removeFromSuperview();
    torusView_ = pieViewCircle(220, center);
    if (narrow) {
        // {110, 110} is the middle of the 220-point ring in its own coordinates. On a narrow view
        // this circle of 180 is the visible ring, as the outer border is made clear.
        torusView_->addSubview(pieViewCircle(180, {110, 110}));
        torusView_->layer().setBorderColor(kit::Color::clear());
    }
    addSubview(torusView_);
}

void ZVPieChartView::setSmallPie(kit::Point center, bool narrow) {
    if (smallPieChart_) smallPieChart_->removeFromSuperview();
    const auto self = std::static_pointer_cast<ZVPieChartView>(shared_from_this());
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    smallPieChart_ = std::make_shared<HVPieChart>(kit::Rect{0, 0, 100, 100});
    smallPieChart_->layer().setCornerRadius(50);
    smallPieChart_->setCenter({w / 2, h / 2});
    smallPieChart_->type = 1;
    smallPieChart_->setDataSource(std::static_pointer_cast<HVPieChartDataSource>(self));
    smallPieChart_->setDelegate(std::static_pointer_cast<HVPieChartDelegate>(self));
    smallPieChart_->startPieAngle = std::numbers::pi / 2;
    smallPieChart_->animationSpeed = 1;
    smallPieChart_->setPieRadius(narrow ? 55 : 60);
    smallPieChart_->showLabel = false;
    smallPieChart_->showPercentage = false;
    // The pie's frame is centred 50 points below the common centre, so its top edge runs through
    // that centre. With h = 300 the centre is at y = 100 and the frame spans 100 to 200, which
    // puts {50, 0} exactly on the centre.
    smallPieChart_->setPieCenter({50, 0});
    // Touches over the pie belong to the main pie.
    smallPieChart_->setUserInteractionEnabled(false);
    pieChart_->addSubview(smallPieChart_);

    // The labels belong to this view and not to the pie, so they outlive a rebuild and are created
    // once; the title text is set anew each time.
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<kit::Label>(kit::Rect{center.x - 50, center.y - 30, 100, 30});
        titleLabel_->setTextColor(ZV::colorWithHexString(kPieViewTextColor, 1));
        titleLabel_->setTextAlignment(kit::TextAlignment::Center);
        titleLabel_->setUserInteractionEnabled(false);
        titleLabel_->setAdjustsFontSizeToFitWidth(true);
        titleLabel_->setFont(kit::Font::named("DINCond-Light", 38).value_or(kit::Font::systemFont(38)));
        addSubview(titleLabel_);
    }
    titleLabel_->setText(title);
    if (!captionLabel_) {
        captionLabel_ = std::make_shared<kit::Label>(kit::Rect{center.x - 50, center.y, 100, 30});
        captionLabel_->setTextColor(ZV::colorWithHexString(kPieViewTextColor));
        captionLabel_->setText("整体访问量");
        captionLabel_->setTextAlignment(kit::TextAlignment::Center);
        captionLabel_->setUserInteractionEnabled(false);
        captionLabel_->setFont(kit::Font::systemFont(16));
        addSubview(captionLabel_);
    }
    smallPieChart_->reloadData();
    // Both texts stay over the centre image of the new pie.
    bringSubviewToFront(titleLabel_.get());
    bringSubviewToFront(captionLabel_.get());
}

std::size_t ZVPieChartView::numberOfSlicesInPieChart(HVPieChart&) { return slicesSize.size(); }

double ZVPieChartView::pieChartValueForSliceAtIndex(HVPieChart&, std::size_t index) {
    // The values are read as whole numbers, and an index past the list counts as 0.
    return index < slicesSize.size() ? kit::intValue(slicesSize[index]) : 0;
}

std::optional<kit::Color> ZVPieChartView::pieChartColorForSliceAtIndex(HVPieChart& chart, std::size_t index) {
    if (chart.type == 1) return kit::Color{4 / 255.0, 12 / 255.0, 15 / 255.0, 1};
    // The tones repeat after eight slices, so slice 8 has the colour of slice 0.
    return sliceColors_[index % sliceColors_.size()];
}

void ZVPieChartView::pieChartDidSelectSliceAtIndex(HVPieChart& chart, std::size_t index) {
    if (const auto delegate = delegate_.lock()) delegate->zvpieChartDidSelectSliceAtIndex(*this, index);
    // The delegate has been told by now, for a call from either pie. Copying the selection is for
    // the main pie alone; the small pie's own calls end here.
    if (chart.type != 0 || !smallPieChart_) return;
    // At most one slice stays selected, so all others are closed on both pies before the small pie
    // follows the new choice.
    for (std::size_t j = 0; j < slicesTitle.size(); ++j) {
        if (j == index) continue;
        pieChart_->setSliceDeselectedAtIndex(static_cast<long>(j));
        smallPieChart_->setSliceDeselectedAtIndex(static_cast<long>(j));
    }
    smallPieChart_->setSliceSelectedAtIndex(static_cast<long>(index));
}

void ZVPieChartView::pieChartDidDeselectSliceAtIndex(HVPieChart& chart, std::size_t index) {
    if (chart.type != 0 || !smallPieChart_) return;
    // Taking back a selection on the main pie closes every slice on both pies, so they end up in
    // the same state.
    for (std::size_t j = 0; j < slicesTitle.size(); ++j) {
        pieChart_->setSliceDeselectedAtIndex(static_cast<long>(j));
        smallPieChart_->setSliceDeselectedAtIndex(static_cast<long>(j));
    }
    smallPieChart_->setSliceDeselectedAtIndex(static_cast<long>(index));
}
