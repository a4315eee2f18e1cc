// TableView: tiling the visible rows, headers and footers with reused views.

#include "platform/ui/TableView.h"

#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/layers/Layer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewIndex.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double kUpdateDuration = 0.3;
// Also the key in headerFooterPool_, so title views made by makeHeaderFooter are found there again
// after they are recycled.
const std::string kTitleHeaderIdentifier = "TableView.title";

}  // namespace

void TableView::layoutSubviews() {
    // Comes first because contentHeight and both layout steps depend on the loaded sections.
    ensureLoaded();
    if (contentSize().width != bounds().size.width) {
        setContentSize({bounds().size.width, contentHeight()});
    }
    layoutRows(TableViewRowAnimation::None, {});
    layoutSupplementary();
    ScrollView::layoutSubviews();
}

// Lists the rows in view, keeps the cells that already show them, recycles the rest and asks for
// the missing ones. With an animation, kept cells slide to their new frames and rows in
// `appearing` fade in; without one, kept cells are placed at once.
void TableView::layoutRows(TableViewRowAnimation animation,
                           const std::map<IndexPath, TableViewRowAnimation>& appearing) {
    const Rect visible = bounds();
    const double top = visible.minY();
    const double bottom = visible.maxY();
    const bool animated = animation != TableViewRowAnimation::None;

    // The rows in view: from the first section that reaches into view, until one starts below.
    struct Slot {
        IndexPath path;
        Rect frame;
    };
    std::vector<Slot> slots;
    // Needs sections_ sorted by top. The search finds the first section starting below the top
    // edge, and the one before it reaches across that edge: with tops 0, 300 and 700 and an edge
    // at 350 it finds 700 and steps back to 300.
    auto section = std::upper_bound(sections_.begin(), sections_.end(), top,
                                    [](double value, const Section& s) { return value < s.top; });
    if (section != sections_.begin()) {
        --section;
    }
    for (; section != sections_.end() && section->top < bottom; ++section) {
        const long s = static_cast<long>(section - sections_.begin());
        const double rowsTop = section->top + section->header;
        // rowTops counts from the first row and has one more entry than there are rows, the last
        // being the end. With {0, 44, 88, 132} and an edge 50 into the rows, the search stops at
        // 88, so r starts at 1, the row from 44 to 88. An edge above the rows gives -1, raised to
        // 0.
        auto row = std::upper_bound(section->rowTops.begin(), section->rowTops.end(), top - rowsTop);
        for (long r = std::max(static_cast<long>(row - section->rowTops.begin()) - 1, 0L); r < section->rows; ++r) {
            const auto i = static_cast<std::size_t>(r);
            const double y = rowsTop + section->rowTops[i];
            const double height = section->rowTops[i + 1] - section->rowTops[i];
            if (y >= bottom) {
                break;
            }
            // A row ending exactly at the top edge is out of view. The test for 0 keeps a row
            // without height that lies on that edge.
            if (y + height > top || height == 0) {
                slots.push_back({{s, r}, {0, y, visible.size.width, height}});
            }
        }
    }

    // Cells of rows that left the view go back to the pool first, so the new rows can reuse them.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> next;
    for (const Slot& slot : slots) {
        if (const auto it = visibleCells_.find(slot.path); it != visibleCells_.end()) {
            next.emplace(slot.path, std::move(it->second));
            // Taking out the kept cells leaves just those whose rows are gone, which the next loop
            // recycles.
            visibleCells_.erase(it);
        }
    }
    for (const auto& [path, cell] : visibleCells_) {
        recycleCell(cell);
    }
    visibleCells_.clear();

    std::vector<std::pair<TableViewCell*, Rect>> moves;
    std::vector<TableViewCell*> fadeIns;
    for (const Slot& slot : slots) {
        if (const auto it = next.find(slot.path); it != next.end()) {
            TableViewCell& cell = *it->second;
            if (animated) {
                moves.emplace_back(&cell, slot.frame);
                // The cell keeps its present frame here, so that the move to the new one happens
                // inside the animation below.
                configure(cell, slot.path, cell.frame());
            } else {
                configure(cell, slot.path, slot.frame);
            }
            continue;
        }
        std::shared_ptr<TableViewCell> cell = makeCell(slot.path);
        configure(*cell, slot.path, slot.frame);
        const auto arriving = appearing.find(slot.path);
        if (arriving != appearing.end() && arriving->second != TableViewRowAnimation::None) {
            // Starts invisible; the animation below brings it to 1.
            cell->setAlpha(0);
            fadeIns.push_back(cell.get());
        }
        placeCellView(cell);
        // Told once the cell is configured and in the table, so what the delegate changes is not
        // overwritten in this pass.
        if (const auto d = delegate_.lock()) {
            d->tableViewWillDisplayCellForRowAtIndexPath(*this, *cell, slot.path);
        }
        next.emplace(slot.path, std::move(cell));
    }
    // From here the member owns the cells that moves and fadeIns point to.
    visibleCells_ = std::move(next);

    if (!moves.empty() || !fadeIns.empty()) {
        // The block refers to local lists, so it has to run before this call returns.
        View::animateWithDuration(kUpdateDuration, 0, ViewAnimationOptions::AllowUserInteraction, [&moves, &fadeIns] {
            for (const auto& [cell, frame] : moves) {
                cell->setFrame(frame);
            }
            for (TableViewCell* cell : fadeIns) {
                cell->setAlpha(1);
            }
        });
    }
}

std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& indexPath) {
    std::shared_ptr<TableViewCell> cell;
    if (const auto source = dataSource_.lock()) {
        cell = source->tableViewCellForRowAtIndexPath(*this, indexPath);
    }
    // layoutRows uses the result without a test, so an empty cell stands in for a missing one.
    if (!cell) {
        Log::line(format("TableView: the data source gave no cell for row %ld of section %ld", indexPath.row,
                         indexPath.section));
        cell = std::make_shared<TableViewCell>();
    }
    return cell;
}

// Runs in each layout for kept and new cells alike, so the table's separator, inset and selection
// replace what was set on the cell itself.
void TableView::configure(TableViewCell& cell, const IndexPath& indexPath, const Rect& frame) {
    cell.setFrame(frame);
    cell.setSeparator(separatorStyle_ != TableViewCellSeparatorStyle::None, separatorColor_);
    cell.setSeparatorInset(separatorInset_);
    cell.setTrailingInset(indexWidth());
    // Taken from selected_ and not from the cell, so a reused cell does not bring along another
    // row's selection.
    cell.setSelected(selected_ == indexPath);
    // A cell that was swiped for another row goes back to rest, while the open row keeps its
    // offset through a layout.
    if (swipedRow_ != indexPath && cell.swipeOffset() > 0) {
        cell.setSwipeOffset(0, false);
    }
}

// Cells go in at the bottom, or just above the background view when the table holds it, so
// headers, footers and the index stay on top of them.
void TableView::placeCellView(const std::shared_ptr<View>& view) {
    if (backgroundView_ && backgroundView_->superview().get() == this) {
        insertSubviewAbove(view, backgroundView_.get());
    } else {
        insertSubview(view, 0);
    }
}

// The delegate's own view comes first, then the data source's title in a standard view. Null means
// the section has neither; an empty title still gets a view.
std::shared_ptr<View> TableView::makeHeaderFooter(long section, bool header) {
    const auto d = delegate_.lock();
    std::shared_ptr<View> view;
    if (d) {
        view = header ? d->tableViewViewForHeaderInSection(*this, section)
                      : d->tableViewViewForFooterInSection(*this, section);
    }
    if (view) {
        return view;
    }
    const auto source = dataSource_.lock();
    const std::optional<std::string> title =
        !source ? std::nullopt
                : header ? source->tableViewTitleForHeaderInSection(*this, section)
                         : source->tableViewTitleForFooterInSection(*this, section);
    if (!title) {
        return nullptr;
    }
    std::shared_ptr<TableViewHeaderFooterView> standard = dequeueReusableHeaderFooterView(kTitleHeaderIdentifier);
    if (!standard) {
        standard = std::make_shared<TableViewHeaderFooterView>(kTitleHeaderIdentifier);
        // Done once, when the view is made; one from the pool has kept this look and needs just
        // its text.
        if (style_ == TableViewStyle::Grouped) {
            standard->setTintColor(Color::clear());
            standard->textLabel().setFont(Font::systemFont(13));
            standard->textLabel().setTextColor(Color::withWhite(0.43));
        }
    }
    standard->textLabel().setText(*title);
    return standard;
}

void TableView::layoutSupplementary() {
    const Rect visible = bounds();
    const double width = visible.size.width;
    // Pinned headers stop below the content inset, not at the edge of the bounds.
    const double pinTop = visible.minY() + contentInset().top;

    std::map<long, std::shared_ptr<View>> headers;
    std::map<long, std::shared_ptr<View>> footers;
    auto section = std::upper_bound(sections_.begin(), sections_.end(), visible.minY(),
                                    [](double value, const Section& s) { return value < s.top; });
    if (section != sections_.begin()) {
        --section;
    }
    for (; section != sections_.end() && section->top < visible.maxY(); ++section) {
        const long s = static_cast<long>(section - sections_.begin());
        auto place = [&](std::map<long, std::shared_ptr<View>>& shown, std::map<long, std::shared_ptr<View>>& next,
                         bool header, Rect frame) {
            // A view skipped here stays in `shown` and is recycled after the loop.
            if (frame.size.height <= 0 || frame.maxY() <= visible.minY() || frame.minY() >= visible.maxY()) {
                return;
            }
            std::shared_ptr<View> view;
            if (const auto it = shown.find(s); it != shown.end()) {
                view = std::move(it->second);
                shown.erase(it);
            } else {
                view = makeHeaderFooter(s, header);
                if (!view) {
                    return;
                }
                // Added on top, so that the rows pass under a pinned header.
                addSubview(view);
                if (const auto d = delegate_.lock()) {
                    if (header) {
                        d->tableViewWillDisplayHeaderViewForSection(*this, *view, s);
                    } else {
                        d->tableViewWillDisplayFooterViewForSection(*this, *view, s);
                    }
                }
            }
            view->setFrame(frame);
            next.emplace(s, std::move(view));
        };
        Rect header{0, section->top, width, section->header};
        if (style_ == TableViewStyle::Plain) {
            // Pinned at the top while the section's rows pass under it.
            const double last = section->top + section->header + section->rowsHeight() - section->header;
            // For a section at 100 with a header of 22 and rows of 200, the last position is 300,
            // where the header's bottom meets the end of the rows at 322. A pin line at 50 gives
            // 100, at 200 gives 200 and at 310 gives 300. The max keeps the upper bound from
            // falling below the lower one, which clamp requires.
            header.origin.y = std::clamp(pinTop, section->top, std::max(section->top, last));
        }
        place(visibleHeaders_, headers, true, header);
        place(visibleFooters_, footers, false,
              {0, section->top + section->header + section->rowsHeight(), width, section->footer});
    }
    // What is left in the two maps was not placed in this pass.
    for (auto* shown : {&visibleHeaders_, &visibleFooters_}) {
        for (const auto& [s, view] : *shown) {
            recycleSupplementary(view);
        }
    }
    visibleHeaders_ = std::move(headers);
    visibleFooters_ = std::move(footers);

    if (tableHeaderView_) {
        tableHeaderView_->setFrame({0, 0, width, tableHeaderHeight_});
    }
    if (tableFooterView_) {
        // The footer keeps its own height and sits at the end of the content; the header's height
        // comes from tableHeaderHeight_.
        const double height = tableFooterView_->frame().size.height;
        tableFooterView_->setFrame({0, contentHeight() - height, width, height});
    }
    if (backgroundView_) {
        // Follows the visible part, so the background stands still while the rows scroll over it.
        backgroundView_->setFrame(visible);
    }
    if (const double width = indexWidth(); width > 0) {
        const EdgeInsets& insets = contentInset();
        index_->setFrame({visible.maxX() - width, visible.minY() + insets.top, width,
                          std::max(visible.size.height - insets.vertical(), 0.0)});
        // Headers added in this pass would otherwise lie over the strip.
        bringSubviewToFront(index_.get());
    }
}

// The width is 0 while the strip is missing or hidden, so configure then keeps no room for it in
// the cells. Above 0 it also tells layoutSupplementary that index_ exists.
double TableView::indexWidth() const {
    return index_ && !index_->isHidden() ? index_->fittingWidth() : 0;
}

void TableView::updateIndex() {
    const auto source = dataSource_.lock();
    std::vector<std::string> titles = source ? source->sectionIndexTitlesForTableView(*this) : std::vector<std::string>{};
    if (titles.empty()) {
        if (index_) {
            // The strip is hidden, not dropped, and is used again when titles come back.
            index_->setHidden(true);
        }
        return;
    }
    if (!index_) {
        TableView* const table = this;  // the strip lives inside the table
        index_ = std::make_shared<TableViewIndex>(
            [table](long index, const std::string& title) { table->indexChosen(index, title); });
        addSubview(index_);
    }
    index_->setHidden(false);
    index_->setTitles(std::move(titles));
    index_->setColors(sectionIndexColor_, sectionIndexBackgroundColor_, sectionIndexTrackingBackgroundColor_);
    // A new strip width changes the strip's frame and the room kept at the right of the cells.
    setNeedsLayout();
}

void TableView::indexChosen(long index, const std::string& title) {
    const auto source = dataSource_.lock();
    if (!source) {
        return;
    }
    const long section = source->tableViewSectionForSectionIndexTitleAtIndex(*this, title, index);
    const Rect rect = rectForSection(section);
    if (rect.isNull()) {
        return;
    }
    // With a top inset of 64, a section at 500 gives an offset of 436, which puts its top right at
    // the pin line. The clamp keeps a section near the end from scrolling past the content.
    const double y = std::clamp(rect.minY() - contentInset().top, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y});
}

// Recycling.

void TableView::recycleCell(const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    // A cell may leave in the middle of a move or a fade. Without this and the alpha below, its
    // next row could start half transparent or still moving.
    cell->layer().removeAllAnimations();
    cell->setAlpha(1);
    // A cell without an identifier is not pooled and goes away with its last owner.
    if (!cell->reuseIdentifier().empty()) {
        cellPool_[cell->reuseIdentifier()].push_back(cell);
    }
}

void TableView::recycleSupplementary(const std::shared_ptr<View>& view) {
    view->removeFromSuperview();
    // A delegate's view of another type, or one without an identifier, is taken off the table and
    // not pooled.
    if (auto reusable = std::dynamic_pointer_cast<TableViewHeaderFooterView>(view);
        reusable && !reusable->reuseIdentifier().empty()) {
        headerFooterPool_[reusable->reuseIdentifier()].push_back(std::move(reusable));
    }
}

void TableView::recycleAll() {
    for (const auto& [path, cell] : visibleCells_) {
        recycleCell(cell);
    }
    visibleCells_.clear();
    // These cells are held apart from visibleCells_, so the loop above does not reach them.
    for (const auto& cell : leaving_) {
        recycleCell(cell);
    }
    leaving_.clear();
    for (auto* shown : {&visibleHeaders_, &visibleFooters_}) {
        for (const auto& [s, view] : *shown) {
            recycleSupplementary(view);
        }
        shown->clear();
    }
}

}  // namespace kit
