/*
 * Turns a data source's counts and heights into stored section and row offsets, and keeps the
 * visible cells in step with them. A new source, delegate or height just marks the table through
 * reloadData; the next geometry query calls ensureLoaded, which reads everything anew in
 * loadGeometry. Row rectangles, hit tests and scrolling then work from the stored offsets.
 * Inserts, deletes and reloads gather in pendingUpdate_ and reach applyUpdate when the outermost
 * batch ends, where old counts are matched with new ones, so the source has to hold the new data
 * by then.
 */
#include "platform/ui/TableView.h"

#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/layers/Layer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TableViewIndex.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// NaN, infinite and negative heights become 0. Offsets therefore never decrease from one row or
// section to the next, which the binary searches in rowAt depend on.
double sanitized(double height) {
    return std::isfinite(height) && height > 0 ? height : 0;
}

}  // namespace

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == TableViewStyle::Plain ? 22 : 18),
      sectionFooterHeight_(style == TableViewStyle::Plain ? 22 : 18),
      swipe_(std::make_shared<PanGestureRecognizer>()) {
    setBackgroundColor(style_ == TableViewStyle::Plain ? Color::white() : Color{0.94, 0.94, 0.96});
    setAlwaysBounceVertical(true);
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    // The base class gets its copy first, since the next line moves the argument away.
    ScrollView::setDelegate(delegate);
    delegate_ = std::move(delegate);
    reloadData();
}

void TableView::setRowHeight(double height) {
    rowHeight_ = sanitized(height);
    reloadData();
}

void TableView::setSectionHeaderHeight(double height) {
    sectionHeaderHeight_ = sanitized(height);
    reloadData();
}

void TableView::setSectionFooterHeight(double height) {
    sectionFooterHeight_ = sanitized(height);
    reloadData();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    setNeedsLayout();
    // Cells already on show are told directly, because a new style does not reload the data.
    for (const auto& [indexPath, cell] : visibleCells_) {
        cell->setSeparator(style != TableViewCellSeparatorStyle::None, separatorColor_);
    }
}

void TableView::setSeparatorColor(const Color& color) {
    separatorColor_ = color;
    // Setting the unchanged style again passes the new colour on to the visible cells.
    setSeparatorStyle(separatorStyle_);
}

void TableView::setSeparatorInset(const EdgeInsets& insets) {
    separatorInset_ = insets;
    for (const auto& [indexPath, cell] : visibleCells_) {
        cell->setSeparatorInset(insets);
    }
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (tableHeaderView_) {
        tableHeaderView_->removeFromSuperview();
    }
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) {
        addSubview(tableHeaderView_);
    }
    // The header's height shifts every section, so the geometry has to be read again; the footer's
    // adds to the content height in the same way.
    reloadData();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooterView_) {
        tableFooterView_->removeFromSuperview();
    }
    tableFooterView_ = std::move(view);
    if (tableFooterView_) {
        addSubview(tableFooterView_);
    }
    reloadData();
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) {
        backgroundView_->removeFromSuperview();
    }
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        // Index 0 puts it behind the other subviews, rows included.
        insertSubview(backgroundView_, 0);
    }
    setNeedsLayout();
}

void TableView::setSectionIndexColor(const Color& color) {
    sectionIndexColor_ = color;
    updateIndex();
}

void TableView::setSectionIndexBackgroundColor(const Color& color) {
    sectionIndexBackgroundColor_ = color;
    updateIndex();
}

void TableView::setSectionIndexTrackingBackgroundColor(const Color& color) {
    sectionIndexTrackingBackgroundColor_ = color;
    updateIndex();
}

void TableView::setAllowsSelection(bool allows) {
    allowsSelection_ = allows;
    if (!allows) {
        // An empty path clears the selection, so a table that forbids selecting does not keep an
        // old one.
        selectRowAtIndexPath(std::nullopt, false, TableViewScrollPosition::None);
    }
}

// Reuse.

void TableView::registerCellFactory(const std::string& reuseIdentifier, CellFactory factory) {
    // An empty factory is ignored and leaves an earlier registration in place; calling an empty
    // std::function would throw.
    if (factory) {
        cellFactories_[reuseIdentifier] = std::move(factory);
    }
}

void TableView::registerHeaderFooterFactory(const std::string& reuseIdentifier, HeaderFooterFactory factory) {
    if (factory) {
        headerFooterFactories_[reuseIdentifier] = std::move(factory);
    }
}

// Hands out the cell pooled last under this identifier, reset by prepareForReuse, or null when
// there is none. It does not try the registered factories; the overload with an index path does.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier) {
    const auto it = cellPool_.find(reuseIdentifier);
    if (it == cellPool_.end() || it->second.empty()) {
        return nullptr;
    }
    std::shared_ptr<TableViewCell> cell = std::move(it->second.back());
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

// Tries the pool first and makes a new cell from the factory when it is empty. The index path has
// no influence on the result. A fresh cell does not go through prepareForReuse, and an
// unregistered identifier is logged and gives null.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier, const IndexPath&) {
    if (auto cell = dequeueReusableCell(reuseIdentifier)) {
        return cell;
    }
    const auto factory = cellFactories_.find(reuseIdentifier);
    if (factory == cellFactories_.end()) {
        Log::line("TableView: no cell class registered for \"" + reuseIdentifier + "\"");
        return nullptr;
    }
    return factory->second(reuseIdentifier);
}

// Pool first, then factory, as for cells, except that an unregistered identifier gives null
// without a log line.
std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterView(const std::string& reuseIdentifier) {
    const auto it = headerFooterPool_.find(reuseIdentifier);
    if (it != headerFooterPool_.end() && !it->second.empty()) {
        std::shared_ptr<TableViewHeaderFooterView> view = std::move(it->second.back());
        it->second.pop_back();
        view->prepareForReuse();
        return view;
    }
    const auto factory = headerFooterFactories_.find(reuseIdentifier);
    return factory == headerFooterFactories_.end() ? nullptr : factory->second(reuseIdentifier);
}

// Data and geometry.

void TableView::reloadData() {
    // Nothing is asked of the data source yet. Several setters in a row each end up here, and the
    // data is still read once, at the next ensureLoaded.
    needsReload_ = true;
    // Changes recorded so far describe the old data, which the coming reload replaces as a whole.
    pendingUpdate_.clear();
    recycleAll();
    closeSwipedRow(false);
    // Index paths may mean other rows after the reload, so neither the selection nor the touched
    // row is carried over.
    if (selected_) {
        selected_.reset();
    }
    touchedRow_.reset();
    setNeedsLayout();
}

void TableView::ensureLoaded() {
    if (needsReload_) {
        loadGeometry();
    }
}

// Without a data source there are no sections, and a negative answer counts as 0, so the result
// can size a vector.
long TableView::countSections() {
    const auto source = dataSource_.lock();
    return source ? std::max(source->numberOfSectionsInTableView(*this), 0L) : 0;
}

// Returns one count per section, with negative answers raised to 0. If the source has gone, the
// zeros from the constructor stay.
std::vector<long> TableView::countRows(long sections) {
    std::vector<long> rows(static_cast<std::size_t>(sections), 0);
    if (const auto source = dataSource_.lock()) {
        for (long s = 0; s < sections; ++s) {
            rows[static_cast<std::size_t>(s)] = std::max(source->tableViewNumberOfRowsInSection(*this, s), 0L);
        }
    }
    return rows;
}

// The delegate's answer wins, even when it is 0. Without one, a grouped table gives every section
// the default height, while a plain table gives it just to sections with a title and 0 to the
// others. footerHeight follows the same order.
double TableView::headerHeight(long section, bool hasTitle) {
    if (const auto d = delegate_.lock()) {
        if (const auto height = d->tableViewHeightForHeaderInSection(*this, section)) {
            return sanitized(*height);
        }
    }
    return hasTitle || style_ == TableViewStyle::Grouped ? sectionHeaderHeight_ : 0;
}

double TableView::footerHeight(long section, bool hasTitle) {
    if (const auto d = delegate_.lock()) {
        if (const auto height = d->tableViewHeightForFooterInSection(*this, section)) {
            return sanitized(*height);
        }
    }
    return hasTitle || style_ == TableViewStyle::Grouped ? sectionFooterHeight_ : 0;
}

void TableView::loadGeometry() {
    // Cleared before the source and delegate are called: if one of them asks the table for its row
    // count, ensureLoaded would otherwise start this method again from within itself.
    needsReload_ = false;
    const auto source = dataSource_.lock();
    const auto d = delegate_.lock();
    const long count = countSections();
    const std::vector<long> rows = countRows(count);
    // The header view's height is taken now; a later change of its frame counts from the next load
    // on.
    tableHeaderHeight_ = tableHeaderView_ ? tableHeaderView_->frame().size.height : 0;
    sections_.assign(static_cast<std::size_t>(count), Section{});
    double y = tableHeaderHeight_;
    for (long s = 0; s < count; ++s) {
        Section& section = sections_[static_cast<std::size_t>(s)];
        section.rows = rows[static_cast<std::size_t>(s)];
        section.top = y;
        const bool headerTitle = source && source->tableViewTitleForHeaderInSection(*this, s).has_value();
        const bool footerTitle = source && source->tableViewTitleForFooterInSection(*this, s).has_value();
        section.header = headerHeight(s, headerTitle);
        section.footer = footerHeight(s, footerTitle);
        // Room for one entry more than there are rows, because rectForRowAtIndexPath takes a row's
        // height as the difference between entries r + 1 and r.
        section.rowTops.reserve(static_cast<std::size_t>(section.rows) + 1);
        double top = 0;
        for (long r = 0; r < section.rows; ++r) {
            double height = rowHeight_;
            if (d) {
                if (const auto h = d->tableViewHeightForRowAtIndexPath(*this, {s, r})) {
                    height = sanitized(*h);
                }
            }
            top += height;
            // Adds the row's lower edge, measured from the end of the section header: heights 44
            // and 60 add 44 and 104.
            section.rowTops.push_back(top);
        }
        y += section.height();
    }
    // These steps come last, since they build on the finished sections.
    setContentSize({bounds().size.width, contentHeight()});
    updateIndex();
    notifyDataReloaded();
}

// The last section's end already includes the table header and all sections before it. With a
// header of 50 and sections of 100 and 200, the last one starts at 150 and the content ends at
// 350, plus the footer view if there is one.
double TableView::contentHeight() const {
    double height = tableHeaderHeight_;
    if (!sections_.empty()) {
        height = sections_.back().top + sections_.back().height();
    }
    if (tableFooterView_) {
        height += tableFooterView_->frame().size.height;
    }
    return height;
}

long TableView::numberOfSections() {
    ensureLoaded();
    return static_cast<long>(sections_.size());
}

long TableView::numberOfRowsInSection(long section) {
    ensureLoaded();
    // A section that does not exist has 0 rows; validIndexPath relies on this to reject its paths.
    if (section < 0 || section >= static_cast<long>(sections_.size())) {
        return 0;
    }
    return sections_[static_cast<std::size_t>(section)].rows;
}

// Counts what was loaded last and, being const, does not load. After reloadData it gives the old
// total until the geometry is read again.
std::optional<std::size_t> TableView::totalDataCount() const {
    std::size_t total = 0;
    for (const Section& section : sections_) {
        total += static_cast<std::size_t>(section.rows);
    }
    return total;
}

// Also loads the geometry if needed, through numberOfRowsInSection, so callers may index sections_
// straight after a true result.
bool TableView::validIndexPath(const IndexPath& indexPath) {
    return indexPath.row >= 0 && indexPath.row < numberOfRowsInSection(indexPath.section);
}

Rect TableView::rectForSection(long section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<long>(sections_.size())) {
        // A null rectangle marks a section that does not exist, as opposed to one with height 0.
        return Rect::null();
    }
    const Section& s = sections_[static_cast<std::size_t>(section)];
    return {0, s.top, bounds().size.width, s.height()};
}

Rect TableView::rectForHeaderInSection(long section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<long>(sections_.size())) {
        return Rect::null();
    }
    const Section& s = sections_[static_cast<std::size_t>(section)];
    return {0, s.top, bounds().size.width, s.header};
}

Rect TableView::rectForFooterInSection(long section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<long>(sections_.size())) {
        return Rect::null();
    }
    const Section& s = sections_[static_cast<std::size_t>(section)];
    // The footer follows the header and all rows of its section.
    return {0, s.top + s.header + s.rowsHeight(), bounds().size.width, s.footer};
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) {
    if (!validIndexPath(indexPath)) {
        return Rect::null();
    }
    const Section& s = sections_[static_cast<std::size_t>(indexPath.section)];
    const auto r = static_cast<std::size_t>(indexPath.row);
    // Row offsets count from the end of the section header, so the section's top and header are
    // added: top 100, header 22 and row offset 44 give y 166.
    return {0, s.top + s.header + s.rowTops[r], bounds().size.width, s.rowTops[r + 1] - s.rowTops[r]};
}

// Finds the row at a content y by two binary searches. It does not load the geometry itself, so
// the caller has to. Where several sections or rows share a top because some have height 0, the
// search lands on the last of them, so a row without height is not returned.
std::optional<IndexPath> TableView::rowAt(double y) const {
    // The last section starting at or above y, then the last row starting at or above it.
    auto section = std::upper_bound(sections_.begin(), sections_.end(), y,
                                    [](double value, const Section& s) { return value < s.top; });
    // Above the first section, for example on the table header, or no sections at all.
    if (section == sections_.begin()) {
        return std::nullopt;
    }
    --section;
    const double inRows = y - section->top - section->header;
    // Negative means the section header; past the rows means the footer or the space below the
    // content.
    if (inRows < 0 || inRows >= section->rowsHeight()) {
        return std::nullopt;
    }
    // With section top 100, header 22 and offsets 0, 44, 88, a y of 170 gives 48; the first offset
    // above it is 88 at position 2, so the row is 1.
    const auto row = std::upper_bound(section->rowTops.begin(), section->rowTops.end(), inRows);
    const long r = static_cast<long>(row - section->rowTops.begin()) - 1;
    if (r < 0 || r >= section->rows) {
        return std::nullopt;
    }
    return IndexPath{static_cast<long>(section - sections_.begin()), r};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
    ensureLoaded();
    // The right edge is excluded: at width 320, x 319.5 hits a row and x 320 does not.
    if (point.x < 0 || point.x >= bounds().size.width) {
        return std::nullopt;
    }
    return rowAt(point.y);
}

// Works out the offset that brings the row to the wanted place and returns false for a path that
// does not exist. The insets count as covered space, so Top and Bottom put the row beside them,
// while Middle ignores them.
bool TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated) {
    const Rect row = rectForRowAtIndexPath(indexPath);
    if (row.isNull()) {
        return false;
    }
    const double visible = bounds().size.height;
    const EdgeInsets& insets = contentInset();
    double y = contentOffset().y;
    switch (position) {
        // A row at 500 under a top inset of 64 gives offset 436.
        case TableViewScrollPosition::Top: y = row.minY() - insets.top; break;
        case TableViewScrollPosition::Middle: y = row.midY() - visible / 2; break;
        // A row ending at 544 in a view 480 high with a bottom inset of 49 gives offset 113.
        case TableViewScrollPosition::Bottom: y = row.maxY() - visible + insets.bottom; break;
        case TableViewScrollPosition::None:
            // None moves as little as possible: a row already clear of the insets leaves the
            // offset alone. The upper edge is tested first, so a row that sticks out at both ends
            // shows its top.
            if (row.minY() < y + insets.top) {
                y = row.minY() - insets.top;
            } else if (row.maxY() > y + visible - insets.bottom) {
                y = row.maxY() - visible + insets.bottom;
            }
            break;
    }
    // Rows near either end of the content cannot always reach the wanted place; the limits stop
    // the table from scrolling past its content.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
    return true;
}

// Visible rows.

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    // Pending layout runs first, so that the answer matches the present data and offset and not
    // those of the last pass. The other lookups of visible views do the same.
    layoutIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> cells;
    cells.reserve(visibleCells_.size());
    for (const auto& [indexPath, cell] : visibleCells_) {
        cells.push_back(cell);
    }
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    layoutIfNeeded();
    std::vector<IndexPath> paths;
    paths.reserve(visibleCells_.size());
    for (const auto& [indexPath, cell] : visibleCells_) {
        paths.push_back(indexPath);
    }
    return paths;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) {
    layoutIfNeeded();
    const auto it = visibleCells_.find(indexPath);
    // Null also for a valid row that has no cell at the moment because it is not visible.
    return it == visibleCells_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    // Compares by identity and runs no layout. A cell that is fading out after its row was deleted
    // is no longer in visibleCells_ and gives no path.
    for (const auto& [indexPath, visible] : visibleCells_) {
        if (visible.get() == &cell) {
            return indexPath;
        }
    }
    return std::nullopt;
}

std::shared_ptr<View> TableView::headerViewForSection(long section) {
    layoutIfNeeded();
    const auto it = visibleHeaders_.find(section);
    return it == visibleHeaders_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(long section) {
    layoutIfNeeded();
    const auto it = visibleFooters_.find(section);
    return it == visibleFooters_.end() ? nullptr : it->second;
}

// Selection.

void TableView::selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                                     TableViewScrollPosition position) {
    // A path that does not exist acts like an empty one and clears the selection.
    if (indexPath && !validIndexPath(*indexPath)) {
        indexPath.reset();
    }
    // Skipped when the same row is selected again, so its cell does not go through a deselected
    // state.
    if (selected_ && selected_ != indexPath) {
        if (const auto it = visibleCells_.find(*selected_); it != visibleCells_.end()) {
            it->second->setSelected(false, animated);
        }
    }
    // Recorded even when the row has no cell: selected_ holds the selection, and a visible cell
    // just mirrors it.
    selected_ = indexPath;
    if (!selected_) {
        return;
    }
    if (const auto it = visibleCells_.find(*selected_); it != visibleCells_.end()) {
        it->second->setSelected(true, animated);
    }
    if (position != TableViewScrollPosition::None) {
        scrollToRowAtIndexPath(*selected_, position, animated);
    }
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
    // Does nothing for a row other than the selected one.
    if (selected_ != indexPath) {
        return;
    }
    selected_.reset();
    if (const auto it = visibleCells_.find(indexPath); it != visibleCells_.end()) {
        it->second->setSelected(false, animated);
    }
}

// Updates.

void TableView::beginUpdates() {
    ++updateDepth_;
}

// Closes one level of a batch. Inner levels return true and apply nothing; the outermost one
// applies all recorded changes and returns the result. A call without a matching beginUpdates
// returns false.
bool TableView::endUpdates() {
    if (updateDepth_ == 0) {
        return false;
    }
    if (--updateDepth_ > 0) {
        return true;
    }
    // Takes the changes out and empties the member before applying them, since a moved-from object
    // need not be empty and the source is called during the update. Changes recorded from then on
    // start a new set.
    const TableViewUpdate update = std::move(pendingUpdate_);
    pendingUpdate_.clear();
    return applyUpdate(update);
}

// Records a change and, outside a batch, applies it at once. Inside a batch true just means that
// it was recorded; whether the counts fit shows at the last endUpdates.
bool TableView::single(const std::function<void(TableViewUpdate&)>& change) {
    change(pendingUpdate_);
    if (updateDepth_ > 0) {
        return true;
    }
    const TableViewUpdate update = std::move(pendingUpdate_);
    pendingUpdate_.clear();
    return applyUpdate(update);
}

// This and the five methods below differ just in the change they record. Called one after another
// without a batch, each is checked against the source on its own, so changes that belong together
// need beginUpdates and endUpdates around them.
bool TableView::insertSections(const std::vector<long>& sections, TableViewRowAnimation animation) {
    return single([&](TableViewUpdate& u) { u.insertSections(sections, animation); });
}

bool TableView::deleteSections(const std::vector<long>& sections, TableViewRowAnimation animation) {
    return single([&](TableViewUpdate& u) { u.deleteSections(sections, animation); });
}

bool TableView::reloadSections(const std::vector<long>& sections, TableViewRowAnimation animation) {
    return single([&](TableViewUpdate& u) { u.reloadSections(sections, animation); });
}

bool TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation) {
    return single([&](TableViewUpdate& u) { u.insertRows(indexPaths, animation); });
}

bool TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation) {
    return single([&](TableViewUpdate& u) { u.deleteRows(indexPaths, animation); });
}

bool TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation) {
    return single([&](TableViewUpdate& u) { u.reloadRows(indexPaths, animation); });
}

// Carries the table from the old data to the new. It first checks the changes against both sets of
// counts, then moves selection, cells and section views to their new paths, reads the geometry
// again and lays the rows out, and finally sends off the cells of rows that left. False means that
// the changes did not fit and a full reload was asked for instead.
bool TableView::applyUpdate(const TableViewUpdate& update) {
    if (update.empty()) {
        return true;
    }
    if (needsReload_) {
        return true;  // a reload is due anyway and asks for everything again
    }
    std::vector<long> oldRows;
    oldRows.reserve(sections_.size());
    // The old counts come from the last load, the new ones from the source, so this has to run
    // before loadGeometry replaces sections_.
    for (const Section& section : sections_) {
        oldRows.push_back(section.rows);
    }
    const std::vector<long> newRows = countRows(countSections());
    std::string error;
    const std::optional<TableViewUpdate::Mapping> mapping = update.resolve(oldRows, newRows, error);
    if (!mapping) {
        Log::line("TableView: update refused (" + error + "); reloading the data instead");
        reloadData();
        return false;
    }

    // An open swipe and a touch refer to paths that may shift, so both are dropped and not mapped.
    closeSwipedRow(false);
    touchedRow_.reset();
    if (selected_) {
        // The selection follows its row, or is cleared when the mapping has no new place for it.
        selected_ = mapping->map(*selected_);
    }
    // The cells of rows that stay follow them; the others leave.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
    std::vector<Pending> leaving;
    // Built up in a second map, because new paths can collide with old ones not yet handled: an
    // insert at row 0 moves row 0 to 1 while the old row 1 is still waiting.
    for (auto& [old, cell] : visibleCells_) {
        if (const auto moved = mapping->map(old)) {
            kept.emplace(*moved, std::move(cell));
        } else {
            const auto it = mapping->disappearing.find(old);
            // A leaving row without an entry in disappearing goes without animation.
            leaving.push_back({std::move(cell), it == mapping->disappearing.end() ? TableViewRowAnimation::None : it->second});
        }
    }
    visibleCells_ = std::move(kept);
    // So do the headers and footers of the sections that stay; those of deleted and reloaded
    // sections are asked for again.
    for (auto* views : {&visibleHeaders_, &visibleFooters_}) {
        std::map<long, std::shared_ptr<View>> stay;
        for (auto& [section, view] : *views) {
            const auto index = static_cast<std::size_t>(section);
            // A negative entry, or a section outside the mapping, means the view does not stay.
            const long moved =
                section >= 0 && index < mapping->supplementary.size() ? mapping->supplementary[index] : -1;
            if (moved >= 0) {
                stay.emplace(moved, std::move(view));
            } else {
                recycleSupplementary(view);
            }
        }
        *views = std::move(stay);
    }

    // Read after the mapping, which needed the old counts, and before the offset check and the
    // layout, which need the new heights.
    loadGeometry();
    const Point lo = minimumContentOffset();
    const Point hi = maximumContentOffset();
    const Point offset = contentOffset();
    // Shorter content can leave the offset past the end: with limits 0 and 100, an offset of 700
    // goes to 100. While the table is moving the offset is left alone.
    if (!isMoving() && (offset.y > hi.y || offset.y < lo.y)) {
        ScrollView::setContentOffset({offset.x, std::clamp(offset.y, lo.y, hi.y)});
    }

    bool animated = false;
    for (const auto* changes : {&mapping->appearing, &mapping->disappearing}) {
        for (const auto& [path, animation] : *changes) {
            // One animated row is enough to lay out the whole update with animation; the appearing
            // map carries the choice for single rows.
            animated = animated || animation != TableViewRowAnimation::None;
        }
    }
    layoutRows(animated ? TableViewRowAnimation::Automatic : TableViewRowAnimation::None, mapping->appearing);
    layoutSupplementary();

    for (Pending& pending : leaving) {
        // Leaves at once and can be reused straight away. An animated cell is recycled after its
        // fade, as it must not show another row before that.
        if (pending.animation == TableViewRowAnimation::None) {
            recycleCell(pending.cell);
            continue;
        }
        // Holds the cell during the fade, since visibleCells_ no longer does.
        leaving_.push_back(pending.cell);
        // The completion may run after the table or the cell has gone; weak pointers let it notice
        // and do nothing, without keeping either alive.
        const std::weak_ptr<Responder> weakTable = weak_from_this();
        const std::weak_ptr<TableViewCell> weakCell = pending.cell;
        TableViewCell* const cell = pending.cell.get();
        View::animateWithDuration(
            0.3, 0, ViewAnimationOptions::AllowUserInteraction, [cell] { cell->setAlpha(0); },
            [weakTable, weakCell](bool) {
                const auto table = std::static_pointer_cast<TableView>(weakTable.lock());
                const auto leavingCell = weakCell.lock();
                if (!table || !leavingCell) {
                    return;
                }
                const auto it = std::find(table->leaving_.begin(), table->leaving_.end(), leavingCell);
                // A cell that has already been taken out of leaving_ is skipped, so it is not
                // recycled a second time from here.
                if (it != table->leaving_.end()) {
                    table->leaving_.erase(it);
                    table->recycleCell(leavingCell);
                }
            });
    }
    return true;
}

}  // namespace kit
