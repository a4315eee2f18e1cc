/*
 * Runs a filter bar: a strip of three titles above a sliding panel that holds the open title's
 * table and up to two further columns. One index ties a title to its arrow and table: button tag
 * minus kCityTag equals table tag minus 200. A tap goes through btnClick to setColor and setTable;
 * a picked row goes through didSelectCell, which records it in param() and then opens a column or
 * folds the panel. isAnimation_ holds off taps while the panel moves, and a flip of requestData
 * reaches the owner through the observer. Bars are built through init, as the set-up needs an
 * owning shared_ptr.
 */
#include "selection/ZVTopBarView.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/network/ZVFailure.h"
#include "foundation/ui/NSString+Size.h"
#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/UIFont+ZV.h"
#include "foundation/ui/ZVFailureIndicator.h"
#include "platform/core/Text.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "selection/ZVCityCateVM.h"
#include "selection/ZVFilePathVM.h"
#include "selection/ZVTopBarCell.h"
#include "selection/ZVTopBarSubView.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kBarTitleNormal = "#3E7793";
constexpr const char* kBarTitleOpen = "#B1D7FE";
constexpr const char* kBarArrowOpen = "title_left";
constexpr const char* kBarArrowClosed = "title_right";
constexpr const char* kBarCityIdentifier = "cityIdentifier";
constexpr const char* kBarCateIdentifier = "cateIdentifier";
constexpr const char* kBarDateIdentifier = "dateIdentifier";
constexpr std::int32_t kBarRecruitment = 100002;
constexpr double kBarRowHeight = 50;
constexpr double kBarTitleY = 12.5;
constexpr double kBarTitleHeight = 25;

kit::ImagePtr barImage(const char* name) { return kit::ImageCatalog::shared().image(name); }

// A file that does not exist is no error for remove, and real errors are dropped, because the
// callers ask for the list again either way.
void barRemoveFile(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}  // namespace

// The order matters: loadingView makes the buttons and tables that the next two calls use, and the
// observers come last because their callbacks retitle those buttons. None of this can move into
// the constructor, where shared_from_this does not work yet.
std::shared_ptr<ZVTopBarView> ZVTopBarView::init() {
    auto bar = std::make_shared<ZVTopBarView>();
    bar->loadingView();
    bar->setTitleFrames();
    bar->requestListData();
    bar->observeSelection();
    return bar;
}

ZVTopBarView::ZVTopBarView() {
    setBackgroundColor(kit::Color::clear());
    const auto date = param()->date();
    // The order city, category, date is the index used for buttons, arrows, tables and analytics
    // events, so a new title has to be added in the same place everywhere.
    titleArray_ = {"地区", "行业", date ? date->datename : std::string()};
    // This copy is the last completed category path, which restoreCatePath puts back when a later
    // choice is left half made.
    catePathModels_ = param()->catePathModels();
    citycate_ = ZVCityCateVM::sharedCityCateVM();
}

ZVTopBarView::~ZVTopBarView() = default;

void ZVTopBarView::loadingView() {
    const auto self = std::static_pointer_cast<ZVTopBarView>(shared_from_this());
    strip_ = std::make_shared<kit::View>();
    strip_->setBackgroundColor(kit::Color::black());
    addSubview(strip_);
    auto line = std::make_shared<kit::View>();
    line->setBackgroundColor(ZV::colorWithHexString("#224150", 1));
    strip_->addSubview(line);
    kit::LayoutConstraint::activateConstraints({
        strip_->topAnchor().constraintEqualToAnchor(topAnchor()),
        strip_->leftAnchor().constraintEqualToAnchor(leftAnchor()),
        strip_->rightAnchor().constraintEqualToAnchor(rightAnchor()),
        strip_->heightAnchor().constraintEqualToConstant(kStripHeight),
        line->leftAnchor().constraintEqualToAnchor(strip_->leftAnchor()),
        line->rightAnchor().constraintEqualToAnchor(strip_->rightAnchor()),
        line->bottomAnchor().constraintEqualToAnchor(strip_->bottomAnchor()),
        line->heightAnchor().constraintEqualToConstant(1),
    });

    // The bar owns the strip and the strip owns the buttons, so a strong pointer in the tap
    // handler would form a cycle and keep the bar alive.
    const std::weak_ptr<ZVTopBarView> weak = self;
    for (std::size_t i = 0; i < titleArray_.size(); ++i) {
        auto button = std::make_shared<kit::Button>();
        button->setTag(kCityTag + static_cast<long>(i));
        if (const auto font = ZV::appLantingThinBlack(16)) button->titleLabel().setFont(*font);
        button->setContentHorizontalAlignment(kit::ControlContentHorizontalAlignment::Left);
        button->setTitle(titleArray_[i], kit::ControlState::Normal);
        button->setTitleColor(ZV::colorWithHexString(kBarTitleNormal, 1), kit::ControlState::Normal);
        button->addTarget(
            [weak](kit::Control& sender) {
                if (const auto bar = weak.lock()) bar->btnClick(static_cast<kit::Button&>(sender));
            },
            kit::ControlEvents::TouchUpInside);
        strip_->addSubview(button);
        btnArray_.push_back(button);
        auto arrow = std::make_shared<kit::ImageView>();
        strip_->addSubview(arrow);
        imageArray_.push_back(std::move(arrow));
    }

    const char* identifiers[] = {kBarCityIdentifier, kBarCateIdentifier, kBarDateIdentifier};
    for (std::size_t i = 0; i < titleArray_.size(); ++i) {
        auto table = std::make_shared<kit::TableView>();
        // The data source and delegate methods tell the tables apart by this tag alone: 200
        // cities, 201 categories, 202 dates.
        table->setTag(200 + static_cast<long>(i));
        table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
        table->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
        table->setBackgroundColor(ZV::colorWithHexString("#000D18", 0.8));
        table->setSectionIndexColor(ZV::colorWithHexString(kBarTitleOpen));
        table->setSectionIndexBackgroundColor(kit::Color::clear());
        table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
        table->registerCellClass<ZVTopBarCell>(identifiers[i]);
        tableArray_.push_back(std::move(table));
    }
}

void ZVTopBarView::observeSelection() {
    const std::weak_ptr<ZVTopBarView> weak = std::static_pointer_cast<ZVTopBarView>(shared_from_this());
    auto& state = *param();
    // The value passed in is ignored: removeCover flips the flag merely to set off this call to
    // the owner.
    observations_.push_back(state.observeRequestData([weak](bool) {
        const auto bar = weak.lock();
        if (!bar) return;
        if (const auto owner = bar->delegate()) owner->topBarViewTitleFilter();
    }));
    // Calling the setter with the depth it already has derives the title again from the new full
    // name.
    observations_.push_back(state.observeCityFullName([weak](const std::optional<std::string>&) {
        if (const auto bar = weak.lock()) bar->setCityDepth(bar->cityDepth_);
    }));
    observations_.push_back(state.observeCateFullName([weak](const std::optional<std::string>&) {
        if (const auto bar = weak.lock()) bar->setCateDepth(bar->cateDepth_);
    }));
    observations_.push_back(state.observeDate([weak](const std::shared_ptr<ZVDateModel>&) {
        if (const auto bar = weak.lock()) bar->retitleDate();
    }));
}

// Titles.

void ZVTopBarView::setTitleWidthMeasurer(TitleWidthMeasurer measurer) {
    // An empty measurer makes titleWidth go back to measuring with the title font. The frames are
    // laid out again because the widths may differ.
    measurer_ = std::move(measurer);
    setTitleFrames();
}

double ZVTopBarView::titleWidth(const kit::Button& button) const {
    const std::string title = button.titleForState(kit::ControlState::Normal).value_or("");
    if (measurer_) return measurer_(title);
    return Size::widthWithFont(title, ZV::appLantingThinBlack(16), 10000);
}

// Has to run after each title change, since frames depend on the measured text. The buttons are
// placed in index order because each position builds on the frame of the button before it. An
// alignment other than 1 or 3 leaves the button frames as they are.
void ZVTopBarView::setTitleFrames() {
    const double screenWidth = kit::Screen::mainScreen().bounds().size.width;
    for (std::size_t i = 0; i < btnArray_.size(); ++i) {
        kit::Button& button = *btnArray_[i];
        const double width = titleWidth(button);
        if (topBarAlignment_ == 1) {
            button.setContentHorizontalAlignment(kit::ControlContentHorizontalAlignment::Center);
            // Truncating keeps the split on a whole number: a screen 375 wide gives 187, with the
            // first button at 0 and the others starting at 187.
            const double half = std::trunc(screenWidth * 0.5);
            button.setFrame({i == 0 ? 0 : half, kBarTitleY, half, kBarTitleHeight});
        } else if (topBarAlignment_ == 3) {
            // The first title starts at 50 and the next ones leave 70 after their neighbour: if
            // the first is 40 wide, the second starts at 50 + 40 + 70 = 160.
            const double x = i == 0 ? 50 : btnArray_[i - 1]->frame().origin.x + btnArray_[i - 1]->frame().size.width + 70;
            button.setFrame({x, kBarTitleY, width, kBarTitleHeight});
        }
        const kit::Rect frame = button.frame();
        imageArray_[i]->setFrame({frame.origin.x + frame.size.width + 10, frame.origin.y + frame.size.height - 15, 6, 6});
    }
    if (isAround_ && topBarAlignment_ == 3) {
        // The gap is chosen so that the third title starts at 0.725 of the screen width. On a
        // screen of 1000 with titles of 65 and 60, the gap is (725 - 65 - 60) / 3 = 200, and the
        // titles start at 200, 465 and 725.
        const double gap = (screenWidth * 0.725 - titleWidth(button(kCityTag)) - titleWidth(button(kCateTag))) / 3;
        for (std::size_t i = 0; i < btnArray_.size(); ++i) {
            kit::Rect frame = btnArray_[i]->frame();
            if (i == 0) {
                frame.origin.x = gap;
            } else {
                const kit::Rect previous = btnArray_[i - 1]->frame();
                frame.origin.x = gap + previous.origin.x + previous.size.width;
            }
            btnArray_[i]->setFrame(frame);
        }
    }
}

// Picks the deepest non-empty part of the comma-separated full name whose index is not above
// depth. With "A,B,C" and depth 1, C at index 2 is passed over and B becomes the title. An empty
// full name leaves the title as it was.
void ZVTopBarView::setCityDepth(std::int32_t depth) {
    cityDepth_ = depth;
    const auto parts = kit::split(param()->cityFullName().value_or(""), ",");
    for (std::size_t i = parts.size(); i-- > 0;) {
        if (parts[i].empty() || static_cast<std::int64_t>(i) > depth) continue;
        button(kCityTag).setTitle(parts[i], kit::ControlState::Normal);
        break;
    }
    setTitleFrames();
}

// Searches as setCityDepth does, but index 0 ends the search without a new title: at depth 2,
// "A,B" shows B, while "A" leaves the current title standing.
void ZVTopBarView::setCateDepth(std::int32_t depth) {
    cateDepth_ = depth;
    const auto parts = kit::split(param()->cateFullName().value_or(""), ",");
    for (std::size_t i = parts.size(); i-- > 0;) {
        if (parts[i].empty() || static_cast<std::int64_t>(i) > depth) continue;
        // A top-level category name alone never becomes the title.
        if (i > 0) button(kCateTag).setTitle(parts[i], kit::ControlState::Normal);
        break;
    }
    setTitleFrames();
}

void ZVTopBarView::retitleDate() {
    const auto date = param()->date();
    button(kDateTag).setTitle(date ? date->datename : std::string(), kit::ControlState::Normal);
    setTitleFrames();
}

void ZVTopBarView::setHideCity(bool hide) {
    button(kCityTag).setHidden(hide);
    imageArray_[0]->setHidden(hide);
}

void ZVTopBarView::setHideCate(bool hide) {
    button(kCateTag).setHidden(hide);
    imageArray_[1]->setHidden(hide);
}

void ZVTopBarView::setHideDate(bool hide) {
    button(kDateTag).setHidden(hide);
    imageArray_[2]->setHidden(hide);
}

// List loading.

void ZVTopBarView::requestListData() {
    // Dates come straight from param(), so their table needs no request. Cities and categories are
    // requested only when param() has none; the answer then fills param() and reloads the table.
    tableArray_[2]->reloadData();
    if (!param()->cityModels().empty()) {
        tableArray_[0]->reloadData();
    } else {
        requestCityList(tableArray_[0]);
    }
    if (!param()->cateModels().empty()) {
        tableArray_[1]->reloadData();
    } else {
        requestCateList(tableArray_[1]);
    }
}

void ZVTopBarView::requestCityList(const std::shared_ptr<kit::TableView>& table) {
    // The count limits how often an empty answer is retried. With a limit of 3, three empty
    // answers lead to a fourth call that shows the failure and stops. The indicator goes on the
    // superview, so a bar outside any view stops silently.
    if (cityRequestTime_ >= kMaxListRequests) {
        if (const auto container = superview()) ZVFailureIndicator::showAddedToView(*container, ZVFailure(kCityListFailure));
        return;
    }
    ++cityRequestTime_;
    const std::weak_ptr<ZVTopBarView> weak = std::static_pointer_cast<ZVTopBarView>(shared_from_this());
    const std::weak_ptr<kit::TableView> weakTable = table;
    citycate_->requestCity([weak, weakTable](const ZVCityModel::List& cities) {
        const auto bar = weak.lock();
        const auto table = weakTable.lock();
        // If the bar or its table has gone by the time the answer comes, the chain of retries ends
        // here.
        if (!bar || !table) return;
        if (!cities.empty()) {
            bar->param()->setCityModels(cities);
            table->reloadData();
        } else {
            // The stored file goes before the retry, so the next attempt cannot read the same
            // content back from it.
            barRemoveFile(ZVFilePathVM().cityFile());
            bar->requestCityList(table);
        }
    });
}

void ZVTopBarView::requestCateList(const std::shared_ptr<kit::TableView>& table) {
    // Works like requestCityList but with a count of its own, so failed city requests do not use
    // up the tries for categories.
    if (cateRequestTime_ >= kMaxListRequests) {
        if (const auto container = superview()) ZVFailureIndicator::showAddedToView(*container, ZVFailure(kCateListFailure));
        return;
    }
    ++cateRequestTime_;
    const std::weak_ptr<ZVTopBarView> weak = std::static_pointer_cast<ZVTopBarView>(shared_from_this());
    const std::weak_ptr<kit::TableView> weakTable = table;
    citycate_->requestCate([weak, weakTable](const ZVCateModel::List& categories) {
        const auto bar = weak.lock();
        const auto table = weakTable.lock();
        if (!bar || !table) return;
        if (!categories.empty()) {
            bar->param()->setCateModels(categories);
            table->reloadData();
        } else {
            barRemoveFile(ZVFilePathVM().cateFile());
            bar->requestCateList(table);
        }
    });
}

// Panels.

void ZVTopBarView::ensurePanel() {
    // The geometry is measured once, on first need, and later size changes do not alter it. For a
    // bar 600 wide in a container 800 high, the closed frame has width 0, the open one width 300,
    // and both have height 800 - kStripHeight. Without a superview the bar's own bounds stand in.
    if (!panelGeometryKnown_) {
        const auto container = superview();
        superFrame_ = container ? container->bounds() : bounds();
        const double width = bounds().size.width > 0 ? bounds().size.width : superFrame_.size.width;
        const double height = superFrame_.size.height - kStripHeight;
        fromFrame_ = {0, kStripHeight, 0, height};
        toFrame_ = {0, kStripHeight, width / 2, height};
        panelGeometryKnown_ = true;
    }
    if (!backView_) {
        backView_ = std::make_shared<kit::View>(fromFrame_);
        // Clipping is what hides the tables: a panel of width 0 shows nothing of them, though they
        // keep their full width.
        backView_->setClipsToBounds(true);
        // Index 0 puts the panel behind the strip, so the titles stay visible and can still be
        // tapped.
        insertSubview(backView_, 0);
    }
}

void ZVTopBarView::animate(const std::function<void()>& changes, std::function<void()> done) {
    // Set before the slide starts and cleared when it ends. btnClick, filter and createSubView
    // return early while it is set, which keeps two slides from changing the same frames and
    // members.
    isAnimation_ = true;
    const std::weak_ptr<ZVTopBarView> weak = std::static_pointer_cast<ZVTopBarView>(shared_from_this());
    kit::View::animateWithDuration(kAnimationDuration, 0, kit::ViewAnimationOptions::CurveEaseOut, changes,
                                   [weak, done = std::move(done)](bool) {
                                       const auto bar = weak.lock();
                                       if (!bar) return;
                                       // Cleared before done runs, so done could start another
                                       // slide. Since bar is held here, done may use a bare this;
                                       // if the bar is gone, done is skipped.
                                       bar->isAnimation_ = false;
                                       if (done) done();
                                   });
}

void ZVTopBarView::pinAs(bool cover) {
    const auto container = superview();
    kit::LayoutConstraint::deactivateConstraints(std::vector(constraints()));
    // With no superview there is nothing to pin to, and the frame stays as it is.
    if (!container) return;
    pinning_ = {topAnchor().constraintEqualToAnchor(container->topAnchor()),
                leftAnchor().constraintEqualToAnchor(container->leftAnchor()),
                rightAnchor().constraintEqualToAnchor(container->rightAnchor()),
                cover ? bottomAnchor().constraintEqualToAnchor(container->bottomAnchor())
                      : heightAnchor().constraintEqualToConstant(kStripHeight)};
    kit::LayoutConstraint::activateConstraints(pinning_);
    const kit::Size size = container->bounds().size;
    // The frame is set directly as well, so code that reads the bounds right after this call does
    // not depend on a layout pass.
    setFrame({0, 0, size.width, cover ? size.height : kStripHeight});
}

// The bar grows over its whole container, so touches beside the panel reach touchesBegan and can
// close it.
void ZVTopBarView::addCover() {
    pinAs(true);
    setBackgroundColor(ZV::colorWithHexString("#000000", 0.8));
    if (const auto owner = delegate()) owner->topBarViewTitleClick();
}

void ZVTopBarView::removeCover() {
    pinAs(false);
    setBackgroundColor(kit::Color::clear());
    // The flag works as a pulse: either value means the same, and the change is what matters.
    // Choices have to be stored in param() before this line, because the owner may react to it at
    // once.
    param()->setRequestData(!param()->requestData());
}

void ZVTopBarView::restoreCatePath() {
    // A path of fewer than two levels means a top-level category was picked but nothing below it,
    // so the last completed path comes back.
    if (param()->catePathModels().size() < 2) param()->setCatePathModels(catePathModels_);
}

void ZVTopBarView::btnClick(kit::Button& tapped) {
    restoreCatePath();
    const char* events[] = {"btn_click_topMenu_chooseCity", "btn_click_topMenu_chooseType",
                            "btn_click_topMenu_chooseTime"};
    const long index = tapped.tag() - kCityTag;
    // Logged before the isAnimation_ test, so a tap during a slide is counted even though it opens
    // nothing.
    if (index >= 0 && index < 3) ZVAnalytics::doEvent(std::string(events[index]));
    if (isAnimation_ || index < 0 || index >= 3) return;
    const auto shared = btnArray_[static_cast<std::size_t>(index)];
    // setColor and setTable each keep their own record of what is open, curTitle_ and curTable_,
    // so they have to be called together to stay in step.
    setColor(*shared);
    setTable(*shared);
    // Further columns belong to the table that was open before, so both are dropped whether the
    // tap opens, switches or closes. A panel folded by closePanel still holds its columns until
    // this point.
    for (auto* column : {&subView1_, &subView2_}) {
        if (*column) (*column)->removeFromSuperview();
        column->reset();
    }
}

void ZVTopBarView::setColor(kit::Button& tapped) {
    const auto arrowOf = [this](const kit::Button& b) { return imageArray_[static_cast<std::size_t>(b.tag() - kCityTag)]; };
    if (curTitle_) {
        curTitle_->setTitleColor(ZV::colorWithHexString(kBarTitleNormal, 1), kit::ControlState::Normal);
        arrowOf(*curTitle_)->setImage(barImage(kBarArrowClosed));
        // A second tap on the open title closes it: its colour and arrow are already reset above,
        // so nothing is left but to forget it.
        if (curTitle_.get() == &tapped) {
            curTitle_.reset();
            return;
        }
    }
    tapped.setTitleColor(ZV::colorWithHexString(kBarTitleOpen, 1), kit::ControlState::Normal);
    arrowOf(tapped)->setImage(barImage(kBarArrowOpen));
    curTitle_ = btnArray_[static_cast<std::size_t>(tapped.tag() - kCityTag)];
}

void ZVTopBarView::setTable(kit::Button& tapped) {
    ensurePanel();
    const auto table = tableArray_[static_cast<std::size_t>(tapped.tag() - kCityTag)];
    const double width = toFrame_.size.width;
    const double height = toFrame_.size.height;
    const auto view = backView_;
    // No current table means the panel is closed: it starts at width 0 and grows to half the bar.
    // curTable_ is set only when the slide ends, so during the slide it still tells what was open
    // before.
    if (!curTable_) {
        view->setFrame(fromFrame_);
        table->setFrame({0, 0, width, height});
        view->addSubview(table);
        addCover();
        animate([view, to = toFrame_] { view->setFrame(to); },
                [this, table] { curTable_ = table; });
    } else if (curTable_ == table) {
        removeCover();
        animate([view, from = fromFrame_] { view->setFrame(from); },
                [this, table] {
                    table->removeFromSuperview();
                    curTable_.reset();
                });
    } else {
        const auto old = curTable_;
        // Switching counts as closing one panel and opening another: removeCover sends the owner
        // the filter pulse for the table being left, and addCover then reports the title click.
        removeCover();
        // The slide follows the order of the titles. Going from table 200 to 202, the new table
        // starts at kSlideOffset and the old one ends at -kSlideOffset; going back reverses both
        // signs.
        const double side = table->tag() > old->tag() ? kSlideOffset : -kSlideOffset;
        table->setFrame({side, 0, width, height});
        view->addSubview(table);
        addCover();
        animate(
            [view, old, table, side, to = toFrame_] {
                view->setFrame(to);
                kit::Rect oldFrame = old->frame();
                oldFrame.origin.x = -side;
                old->setFrame(oldFrame);
                kit::Rect newFrame = table->frame();
                newFrame.origin.x = 0;
                table->setFrame(newFrame);
            },
            [this, old, table] {
                old->removeFromSuperview();
                curTable_ = table;
            });
    }
}

void ZVTopBarView::closePanel(bool byHand) {
    // hiddenMenu can be called before any title was tapped, so the panel may have to be made here
    // for the slide to have a view and a frame.
    ensurePanel();
    if (byHand) {
        removeCover();
    } else {
        // The same steps as removeCover without the requestData flip, so hiding the menu from
        // outside does not notify the owner.
        pinAs(false);
        setBackgroundColor(kit::Color::clear());
    }
    if (curTitle_) {
        curTitle_->setTitleColor(ZV::colorWithHexString(kBarTitleNormal, 1), kit::ControlState::Normal);
        imageArray_[static_cast<std::size_t>(curTitle_->tag() - kCityTag)]->setImage(barImage(kBarArrowClosed));
        curTitle_.reset();
    }
    const auto view = backView_;
    animate([view, from = fromFrame_] { view->setFrame(from); },
            [this] {
                if (curTable_) curTable_->removeFromSuperview();
                curTable_.reset();
            });
}

void ZVTopBarView::filter() {
    if (isAnimation_) return;
    closePanel(true);
}

void ZVTopBarView::hiddenMenu() { closePanel(false); }

void ZVTopBarView::touchesBegan(const kit::TouchSet& touches, const kit::Event&) {
    if (touches.empty() || !backView_) return;
    const kit::Point point = touches.front()->locationInView(this);
    const kit::Rect panel = backView_->frame();
    // Only a touch below the strip and to the right of the panel closes it: with a panel 300 wide,
    // x = 350 closes and x = 200 does not.
    if (point.y >= kStripHeight && point.x >= panel.origin.x + panel.size.width) {
        // Goes before filter, so that the owner, told by the pulse, finds the completed category
        // path and not the half-made one.
        restoreCatePath();
        filter();
    }
}

// Choices.

void ZVTopBarView::getCellInfo(ZVTopBarCell& cell, long) {
    auto& state = *param();
    if (const auto& city = cell.cityModel()) {
        // The "全部" row changes neither title nor path, so the parent chosen one level up stays in
        // force.
        if (city->cityname != ZVTopBarSubView::kAllTitle) {
            button(kCityTag).setTitle(city->cityname, kit::ControlState::Normal);
            state.cityPathModelsAddObject(cell.depth(), city);
        }
    } else if (const auto& cate = cell.cateModel()) {
        if (cate->catename() != ZVTopBarSubView::kAllTitle) {
            state.catePathModelsAddObject(cell.depth(), cate);
            // Two levels make a complete choice, which is shown and kept. A top-level category
            // that opens a column goes into param() but reaches neither the title nor the copy, so
            // restoreCatePath can still undo it.
            if (state.catePathModels().size() >= 2) {
                button(kCateTag).setTitle(cate->catename(), kit::ControlState::Normal);
                catePathModels_ = state.catePathModels();
            } else if (!cell.sub()) {
                // A final choice at the top level: keep it, so that the next tap does not bring
                // back the earlier path, and show it.
                button(kCateTag).setTitle(cate->catename(), kit::ControlState::Normal);
                catePathModels_ = state.catePathModels();
            }
        }
    } else if (const auto& date = cell.dateModel()) {
        button(kDateTag).setTitle(date->datename, kit::ControlState::Normal);
        state.setDate(date);
    }
    setTitleFrames();
}

// The choice is stored first, because both the owner's callback and the pulse sent by filter may
// read it. A date has no further level and closes the panel directly; for a city or category, sub
// decides between another column and the end of the choice.
void ZVTopBarView::didSelectCell(ZVTopBarCell& cell, long row) {
    getCellInfo(cell, row);
    if (!cell.cityModel() && !cell.cateModel()) {
        filter();
    } else if (cell.sub()) {
        createSubView(cell);
    } else {
        if (const auto owner = delegate()) owner->topBarViewDidSelectedLastitem();
        filter();
    }
}

void ZVTopBarView::createSubView(ZVTopBarCell& cell) {
    if (isAnimation_ || !cell.sub() || !backView_) return;
    const std::int32_t level = cell.depth();
    // Levels 0 and 1 can open a column, which makes three columns the limit; a row at level 2
    // opens none.
    if (level != 0 && level != 1) return;
    const double width = bounds().size.width;
    // Level 0 leads to two columns, level 1 to three. In a bar 600 wide, the new column starts at
    // 300 after level 0 and at 400 after level 1. It is 300 wide in both cases, so in the second
    // the panel's edge at 600 clips it.
    const double unit = level == 0 ? width / 2 : width / 3;
    const double height = toFrame_.size.height;

    auto column = std::make_shared<ZVTopBarSubView>();
    column->setDelegate(std::static_pointer_cast<ZVTopBarView>(shared_from_this()));
    // The depths go in before the model, because setting the model reloads the column and its
    // cells need them.
    column->setCityDepth(cityDepth_);
    column->setCateDepth(cateDepth_);
    // The new column takes the selected row's background, so the two look joined.
    if (const auto& selected = cell.selectedBackgroundView()) column->setBackgroundColor(selected->backgroundColor());
    column->setFrame({unit * (level + 1), 0, width / 2, height});
    if (cell.cityModel()) {
        column->setCityModel(cell.cityModel());
    } else {
        column->setCateModel(cell.cateModel());
    }
    backView_->addSubview(column);

    const auto view = backView_;
    const auto first = curTable_;
    const auto second = subView1_;
    animate(
        [view, first, second, unit, level] {
            kit::Rect panel = view->frame();
            // The panel ends at the full bar width either way: 300 * 2 for level 0 and 200 * 3 for
            // level 1, in a bar 600 wide.
            panel.size.width = unit * (level + 2);
            view->setFrame(panel);
            if (first) {
                kit::Rect frame = first->frame();
                frame.origin.x = 0;
                frame.size.width = unit;
                first->setFrame(frame);
            }
            // The middle column moves up against the narrowed first table: in a bar 600 wide it
            // goes from x = 300 and width 300 to x = 200 and width 200.
            if (level == 1 && second) {
                kit::Rect frame = second->frame();
                frame.origin.x = unit;
                frame.size.width = unit;
                second->setFrame(frame);
            }
        },
        [this, column, level] {
            auto& replaced = level == 0 ? subView1_ : subView2_;
            // The column being replaced stays in place under the new one until the slide ends, so
            // no gap shows in between.
            if (replaced && replaced != column) replaced->removeFromSuperview();
            replaced = column;
        });
}

// The first-level tables.

bool ZVTopBarView::isRecruitmentHiddenRow(std::size_t row) {
    // Marks two categories that recruitment users do not get to see. The rows stay in the count
    // and are given height 0, so a row number still equals the index in the category list and no
    // offset is needed elsewhere.
    const auto user = param()->user();
    if (!user || user->productLine != kBarRecruitment) return false;
    const auto& categories = citycate_->cateModels();
    if (row >= categories.size() || !categories[row]) return false;
    const std::string& name = categories[row]->catename();
    return name == "求职信息" || name == "找兼职";
}

long ZVTopBarView::numberOfSectionsInTableView(kit::TableView& tableView) {
    // Cities are grouped into sections, one per inner list; the other two tables have a single
    // section.
    if (tableView.tag() == 200) return static_cast<long>(citycate_->sortedCityArray().size());
    return 1;
}

long ZVTopBarView::tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) {
    switch (tableView.tag()) {
        case 200: {
            const auto& sections = citycate_->sortedCityArray();
            return section >= 0 && static_cast<std::size_t>(section) < sections.size()
                       ? static_cast<long>(sections[static_cast<std::size_t>(section)].size())
                       : 0;
        }
        case 201: return static_cast<long>(citycate_->cateModels().size());
        case 202: return static_cast<long>(param()->dateModels().size());
        default: return 0;
    }
}

std::shared_ptr<kit::TableViewCell> ZVTopBarView::tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                                 const kit::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    switch (tableView.tag()) {
        case 200: {
            auto cell = std::static_pointer_cast<ZVTopBarCell>(tableView.dequeueReusableCell(kBarCityIdentifier, indexPath));
            cell->setCityDepth(cityDepth_);
            const auto& sections = citycate_->sortedCityArray();
            const auto section = static_cast<std::size_t>(indexPath.section);
            // If the lists have shrunk since the table was loaded, the cell is returned without a
            // model instead of reading past the end.
            if (section < sections.size() && row < sections[section].size()) cell->setCityModel(sections[section][row]);
            return cell;
        }
        case 201: {
            auto cell = std::static_pointer_cast<ZVTopBarCell>(tableView.dequeueReusableCell(kBarCateIdentifier, indexPath));
            // The hidden row still has to return a cell, but it gets no model and height 0,
            // matching tableViewHeightForRowAtIndexPath.
            if (isRecruitmentHiddenRow(row)) {
                cell->setHeight(0);
                return cell;
            }
            cell->setHeight(kBarRowHeight);
            cell->setCateDepth(cateDepth_);
            const auto& categories = param()->cateModels();
            // The row count comes from citycate_ while the models come from param(), so the index
            // is checked against the list that is read here.
            if (row < categories.size()) cell->setCateModel(categories[row]);
            return cell;
        }
        default: {
            auto cell = std::static_pointer_cast<ZVTopBarCell>(tableView.dequeueReusableCell(kBarDateIdentifier, indexPath));
            const auto& dates = param()->dateModels();
            if (row < dates.size()) cell->setDateModel(dates[row]);
            return cell;
        }
    }
}

std::optional<std::string> ZVTopBarView::tableViewTitleForHeaderInSection(kit::TableView& tableView, long section) {
    if (tableView.tag() != 200) return std::nullopt;
    // Letters and city sections are matched by position: letter n heads section n. A section
    // without a letter gets no header.
    const auto& letters = citycate_->cityLetterArray();
    if (section < 0 || static_cast<std::size_t>(section) >= letters.size()) return std::nullopt;
    return letters[static_cast<std::size_t>(section)];
}

std::vector<std::string> ZVTopBarView::sectionIndexTitlesForTableView(kit::TableView& tableView) {
    if (tableView.tag() != 200) return {};
    return citycate_->cityLetterArray();
}

std::optional<double> ZVTopBarView::tableViewHeightForRowAtIndexPath(kit::TableView& tableView,
                                                                     const kit::IndexPath& indexPath) {
    if (tableView.tag() == 201 && isRecruitmentHiddenRow(static_cast<std::size_t>(indexPath.row))) return 0.0;
    return kBarRowHeight;
}

void ZVTopBarView::tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) {
    // A row that has no cell at the moment gives a null pointer here, and the tap is ignored.
    const auto cell = std::dynamic_pointer_cast<ZVTopBarCell>(tableView.cellForRowAtIndexPath(indexPath));
    if (cell) didSelectCell(*cell, indexPath.row);
}
