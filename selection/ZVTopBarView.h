#pragma once

#include "foundation/state/ZVCateModel.h"
#include "foundation/ui/ZVBaseView.h"
#include "platform/core/Subscription.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "selection/ZVTopBarViewDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ZVCityCateVM;
class ZVTopBarCell;
class ZVTopBarSubView;

// The city, category and date filter at the top of a screen: a 50-pt black strip with three
// title buttons (tags 100 city, 101 category, 102 date) and their arrows. A title tap opens a
// panel under the strip with the title's table (tags 200, 201, 202) and dims the rest of the
// container (the bar then covers the whole container); a city or category row with children opens
// a further column beside it (ZVTopBarSubView). Every choice is written into ZVParamModel at
// once. Closing a panel by hand flips ZVParamModel::requestData, which every live bar observes and
// tells its own owner (ZVTopBarViewDelegate::topBarViewTitleFilter); every bar also retitles
// itself when the selected city or category names or the date change, whoever changed them.
//
// Every panel animation lasts 0.3 s (ease-out); title taps, closing and new columns are refused
// meanwhile. At construction the bar loads the city and category lists when the session has none,
// asking for each at most five times while the answer is empty; then it shows a failure pill.
//
// The owner sets delegate, topBarAlignment, hides the date title, sets cityDepth and cateDepth (and
// isAround), adds the bar to its container, pins it to the container's top, left and right edges
// with height 50, and keeps it in front of the container's other children. Main thread only.
class ZVTopBarView : public ZVBaseView, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    using TitleWidthMeasurer = std::function<double(const std::string& title)>;

    static constexpr double kStripHeight = 50;
    static constexpr double kAnimationDuration = 0.3;
    static constexpr double kSlideOffset = 250;
    static constexpr long kCityTag = 100;
    static constexpr long kCateTag = 101;
    static constexpr long kDateTag = 102;
    static constexpr int kMaxListRequests = 5;
    static constexpr const char* kCityListFailure = "城市列表数据请求失败";
    static constexpr const char* kCateListFailure = "类别列表请求失败";

    // Builds the bar for the signed-in user (strip, titles, tables), starts the list loading and
    // the observation of the selection state.
    static std::shared_ptr<ZVTopBarView> init();
    ZVTopBarView();
    ~ZVTopBarView() override;

    std::shared_ptr<ZVTopBarViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZVTopBarViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Store the depth, retitle the city or category button from the selection state and lay the
    // titles out again.
    std::int32_t cityDepth() const { return cityDepth_; }
    void setCityDepth(std::int32_t depth);
    std::int32_t cateDepth() const { return cateDepth_; }
    void setCateDepth(std::int32_t depth);
    // 1: two halves of the screen, titles centred; 3: titles left-aligned from x 50. Takes effect
    // at the next title layout.
    std::int64_t topBarAlignment() const { return topBarAlignment_; }
    void setTopBarAlignment(std::int64_t alignment) { topBarAlignment_ = alignment; }
    // The spacing of the map screen (alignment 3 only).
    bool isAround() const { return isAround_; }
    void setIsAround(bool isAround) { isAround_ = isAround; }
    // Hide or show a title with its arrow.
    void setHideCity(bool hide);
    void setHideCate(bool hide);
    void setHideDate(bool hide);

    // The three title buttons: city, category, date.
    const std::vector<std::shared_ptr<kit::Button>>& btnArray() const { return btnArray_; }
    // A title tap; owners may pass a button of btnArray to open a panel from code.
    void btnClick(kit::Button& button);
    // Closes the open panel without telling any owner.
    void hiddenMenu();
    // Closes the open panel by hand (a final row, a date row, a touch on the cover).
    void filter();
    // A row of a table or a column was chosen.
    void didSelectCell(ZVTopBarCell& cell, long row);

    // What the bar shows, for its owners' layout and for tests.
    const std::shared_ptr<kit::View>& backView() const { return backView_; }
    const std::shared_ptr<kit::Button>& curTitle() const { return curTitle_; }
    const std::shared_ptr<kit::TableView>& curTable() const { return curTable_; }
    const std::shared_ptr<ZVTopBarSubView>& subView1() const { return subView1_; }
    const std::shared_ptr<ZVTopBarSubView>& subView2() const { return subView2_; }
    const std::vector<std::shared_ptr<kit::ImageView>>& imageArray() const { return imageArray_; }
    const std::vector<std::shared_ptr<kit::TableView>>& tableArray() const { return tableArray_; }
    const ZVCateModel::List& catePathModels() const { return catePathModels_; }
    bool isAnimation() const { return isAnimation_; }
    std::int64_t cityRequestTime() const { return cityRequestTime_; }
    std::int64_t cateRequestTime() const { return cateRequestTime_; }
    kit::Rect fromFrame() const { return fromFrame_; }
    kit::Rect toFrame() const { return toFrame_; }

    // How wide a title is drawn; by default its width in "FZLanTingHei-L-GBK" 16 on one line.
    void setTitleWidthMeasurer(TitleWidthMeasurer measurer);

    // Touches on the cover right of the panel close it.
    void touchesBegan(const kit::TouchSet& touches, const kit::Event& event) override;

    // The first-level tables.
    long numberOfSectionsInTableView(kit::TableView& tableView) override;
    long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
    std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                       const kit::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(kit::TableView& tableView, long section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(kit::TableView& tableView) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(kit::TableView& tableView,
                                                           const kit::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

private:
    void loadingView();
    // The title layout (the strip's own frame pass): button and arrow frames by alignment.
    void setTitleFrames();
    // The date title from the selection state.
    void retitleDate();
    // The list loading of construction.
    void requestListData();
    void requestCityList(const std::shared_ptr<kit::TableView>& table);
    void requestCateList(const std::shared_ptr<kit::TableView>& table);
    void observeSelection();

    void setColor(kit::Button& button);
    void setTable(kit::Button& button);
    void addCover();
    void removeCover();
    void closePanel(bool byHand);
    void restoreCatePath();
    void getCellInfo(ZVTopBarCell& cell, long row);
    void createSubView(ZVTopBarCell& cell);
    void ensurePanel();
    void pinAs(bool cover);
    void animate(const std::function<void()>& changes, std::function<void()> done);
    double titleWidth(const kit::Button& button) const;
    kit::Button& button(long tag) const { return *btnArray_.at(static_cast<std::size_t>(tag - kCityTag)); }
    bool isRecruitmentHiddenRow(std::size_t row);

    std::weak_ptr<ZVTopBarViewDelegate> delegate_;
    std::int32_t cityDepth_ = 0;
    std::int32_t cateDepth_ = 0;
    std::int64_t topBarAlignment_ = 0;
    bool isAround_ = false;
    std::vector<std::shared_ptr<kit::Button>> btnArray_;

    kit::Rect superFrame_;
    kit::Rect fromFrame_;
    kit::Rect toFrame_;
    bool panelGeometryKnown_ = false;
    std::shared_ptr<kit::View> backView_;
    std::shared_ptr<kit::Button> curTitle_;
    std::shared_ptr<kit::TableView> curTable_;
    std::shared_ptr<ZVTopBarSubView> subView1_;
    std::shared_ptr<ZVTopBarSubView> subView2_;
    std::vector<std::shared_ptr<kit::ImageView>> imageArray_;
    std::vector<std::shared_ptr<kit::TableView>> tableArray_;
    std::vector<std::string> titleArray_;
    ZVCateModel::List catePathModels_;
    std::shared_ptr<ZVCityCateVM> citycate_;
    bool isAnimation_ = false;
    std::int64_t cityRequestTime_ = 0;
    std::int64_t cateRequestTime_ = 0;

    std::shared_ptr<kit::View> strip_;
    std::vector<std::shared_ptr<kit::LayoutConstraint>> pinning_;
    TitleWidthMeasurer measurer_;
    std::vector<kit::Subscription> observations_;
};
