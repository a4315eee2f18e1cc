#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/EdgeInsets.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TableViewHeaderFooterView.h"
#include "platform/ui/TableViewUpdate.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kit {

class PanGestureRecognizer;
class TableViewIndex;

enum class TableViewStyle { Plain = 0, Grouped = 1 };
enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1 };
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };

// A vertical list of rows in sections, from a data source, laid out by a delegate's heights.
//
// Only the rows in view have cells: cells and header-footer views with a reuse identifier go into
// a pool when they scroll out and come back through dequeue, so a table of any length costs per
// frame what its visible rows cost (row positions are kept as running sums and found by binary
// search). Plain tables keep the header of the top section pinned while its rows pass under it;
// grouped tables sit on a grey background.
//
// Updates follow the platform: reloadData asks for everything again at the next layout; the row
// and section inserts, deletes and reloads (batched between beginUpdates and endUpdates, or one
// call each) keep the cells of the rows that stay, move them to their new places and fade rows
// in and out; the header and footer views of the sections that stay are kept too, so only those
// of inserted and reloaded sections are asked for. An update that names rows that do not exist,
// or that does not match the data source's new counts, is refused: the call returns false, the
// reason goes to the console, and the table reloads its data instead. Queries with out-of-range index paths give a clear
// nothing: null cells, null rectangles, 0 rows.
//
// A tap selects a row (the delegate hears of it); selection from code is silent. A leftward
// swipe on a row the data source lets edit reveals a delete button that commits the deletion
// through the data source; setEditing(false) closes it. Main thread only.
class TableView : public ScrollView {
public:
    static constexpr double kDefaultRowHeight = 44;

    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;
    using HeaderFooterFactory = std::function<std::shared_ptr<TableViewHeaderFooterView>(const std::string& reuseIdentifier)>;

    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }

    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height);

    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    const Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& color);
    const EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& insets);

    // Views above the first section and below the last, at their own height and the table's width.
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);
    // A view behind the rows, filling the table and not scrolling.
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    const Color& sectionIndexColor() const { return sectionIndexColor_; }
    void setSectionIndexColor(const Color& color);
    const Color& sectionIndexBackgroundColor() const { return sectionIndexBackgroundColor_; }
    void setSectionIndexBackgroundColor(const Color& color);
    const Color& sectionIndexTrackingBackgroundColor() const { return sectionIndexTrackingBackgroundColor_; }
    void setSectionIndexTrackingBackgroundColor(const Color& color);

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows);

    // Reuse.
    void registerCellFactory(const std::string& reuseIdentifier, CellFactory factory);
    template <class Cell>
    void registerCellClass(const std::string& reuseIdentifier) {
        registerCellFactory(reuseIdentifier, [](const std::string& id) {
            return std::make_shared<Cell>(TableViewCellStyle::Default, id);
        });
    }
    void registerHeaderFooterFactory(const std::string& reuseIdentifier, HeaderFooterFactory factory);
    template <class HeaderFooter>
    void registerHeaderFooterClass(const std::string& reuseIdentifier) {
        registerHeaderFooterFactory(reuseIdentifier, [](const std::string& id) { return std::make_shared<HeaderFooter>(id); });
    }
    // A cell from the pool, or null when none is free.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier);
    // A cell from the pool or a new one of the registered kind; null (with a console line) when
    // the identifier was never registered.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier, const IndexPath& indexPath);
    std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterView(const std::string& reuseIdentifier);

    // Data.
    void reloadData();
    long numberOfSections();
    // 0 for a section out of range.
    long numberOfRowsInSection(long section);
    std::optional<std::size_t> totalDataCount() const override;

    // Updates. Outside beginUpdates/endUpdates each call is an update of its own and returns
    // whether it was applied; inside, they are checked together at endUpdates.
    void beginUpdates();
    bool endUpdates();
    bool insertSections(const std::vector<long>& sections, TableViewRowAnimation animation);
    bool deleteSections(const std::vector<long>& sections, TableViewRowAnimation animation);
    bool reloadSections(const std::vector<long>& sections, TableViewRowAnimation animation);
    bool insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    bool deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    bool reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);

    // Geometry, in the table's content coordinates; null rectangles out of range.
    Rect rectForSection(long section);
    Rect rectForHeaderInSection(long section);
    Rect rectForFooterInSection(long section);
    Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);

    // Visible rows (laid out first when needed).
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    // The cell showing the row, or null when the row is not in view or does not exist.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::shared_ptr<View> headerViewForSection(long section);
    std::shared_ptr<View> footerViewForSection(long section);
    // False for a row out of range.
    bool scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // Selection from code (the delegate is not told). Selecting a row out of range, or nothing,
    // clears the selection.
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    // Editing: a row shows its delete button after a swipe; setEditing(false) closes it.
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated);
    // The row whose delete button shows.
    std::optional<IndexPath> indexPathForSwipedRow() const { return swipedRow_; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void layoutSubviews() override;
    void didMoveToWindow() override;

protected:
    bool shouldScrollForTouch(const Touch& touch) const override;
    void contentOffsetDidChange() override;

private:
    class SwipeDelegate;

    struct Section {
        long rows = 0;
        double top = 0;
        double header = 0;
        double footer = 0;
        // Row tops from the end of the header, with the end of the last row last (rows + 1).
        std::vector<double> rowTops{0.0};
        double rowsHeight() const { return rowTops.back(); }
        double height() const { return header + rowsHeight() + footer; }
    };

    struct Pending {
        std::shared_ptr<TableViewCell> cell;
        TableViewRowAnimation animation;
    };

    // Data and geometry.
    void ensureLoaded();
    void loadGeometry();
    long countSections();
    std::vector<long> countRows(long sections);
    double headerHeight(long section, bool hasTitle);
    double footerHeight(long section, bool hasTitle);
    bool validIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> rowAt(double y) const;
    double contentHeight() const;

    // Tiling.
    void layoutRows(TableViewRowAnimation animation, const std::map<IndexPath, TableViewRowAnimation>& appearing);
    std::shared_ptr<TableViewCell> makeCell(const IndexPath& indexPath);
    void configure(TableViewCell& cell, const IndexPath& indexPath, const Rect& frame);
    void layoutSupplementary();
    std::shared_ptr<View> makeHeaderFooter(long section, bool header);
    void recycleCell(const std::shared_ptr<TableViewCell>& cell);
    void recycleSupplementary(const std::shared_ptr<View>& view);
    void recycleAll();
    void placeCellView(const std::shared_ptr<View>& view);
    void updateIndex();
    // The width the section index takes at the right edge; 0 without one.
    double indexWidth() const;

    // Updates.
    bool applyUpdate(const TableViewUpdate& update);
    bool single(const std::function<void(TableViewUpdate&)>& change);

    // Touches and swipes.
    void installSwipe();
    bool swipeShouldBegin();
    void handleSwipe();
    void openSwipedRow(const IndexPath& indexPath, bool animated);
    void closeSwipedRow(bool animated);
    void commitDelete(const IndexPath& indexPath);
    void indexChosen(long index, const std::string& title);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double rowHeight_ = kDefaultRowHeight;
    double sectionHeaderHeight_;
    double sectionFooterHeight_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::withWhite(0.78);
    EdgeInsets separatorInset_{0, 15, 0, 0};
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::shared_ptr<View> backgroundView_;
    Color sectionIndexColor_ = Color::systemBlue();
    Color sectionIndexBackgroundColor_ = Color::clear();
    Color sectionIndexTrackingBackgroundColor_ = Color::clear();
    std::shared_ptr<TableViewIndex> index_;
    bool allowsSelection_ = true;

    std::unordered_map<std::string, CellFactory> cellFactories_;
    std::unordered_map<std::string, HeaderFooterFactory> headerFooterFactories_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<TableViewCell>>> cellPool_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<TableViewHeaderFooterView>>> headerFooterPool_;

    bool needsReload_ = true;
    std::vector<Section> sections_;
    double tableHeaderHeight_ = 0;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visibleCells_;
    std::map<long, std::shared_ptr<View>> visibleHeaders_;
    std::map<long, std::shared_ptr<View>> visibleFooters_;
    // Rows on their way out (fading), recycled when done.
    std::vector<std::shared_ptr<TableViewCell>> leaving_;

    int updateDepth_ = 0;
    TableViewUpdate pendingUpdate_;

    std::optional<IndexPath> selected_;
    std::optional<IndexPath> touchedRow_;

    bool editing_ = false;
    std::optional<IndexPath> swipedRow_;
    std::optional<IndexPath> swipeCandidate_;
    bool touchClosedSwipe_ = false;
    std::shared_ptr<PanGestureRecognizer> swipe_;
    std::shared_ptr<SwipeDelegate> swipeDelegate_;
    bool swipeInstalled_ = false;
};

}  // namespace kit
