/*
 * Shows a data source's items in a scrolling flow layout while holding cells just for the items in
 * view. reloadData() marks the data stale; ensureLoaded() later asks for the counts and computes a
 * frame per item, and layoutSubviews() matches those frames against the visible rectangle, pooling
 * cells that left and fetching cells for items that came in. Queries by index path or point run
 * ensureLoaded() or a layout first, so they answer from fresh frames. Touches find their item
 * through the same frames, highlight its cell and end in a selection.
 */
#include "platform/ui/CollectionView.h"

#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/ui/Touch.h"

#include <algorithm>

namespace kit {

CollectionView::CollectionView(const Rect& frame, CollectionViewFlowLayout layout)
    : ScrollView(frame), layout_(layout) {
    setBackgroundColor(Color::black());
}

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(CollectionViewFlowLayout layout) {
    layout_ = layout;
    reloadData();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadData();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
    // The base class keeps its own pointer for scrolling, and this class keeps a typed one for
    // selection. The base must be served first, because the next line moves the argument away.
    ScrollView::setDelegate(delegate);
    delegate_ = std::move(delegate);
}

void CollectionView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) {
        backgroundView_->removeFromSuperview();
    }
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        // Index 0 puts the background beneath the cells already there; layoutSubviews() gives it
        // its frame.
        insertSubview(backgroundView_, 0);
    }
    setNeedsLayout();
}

void CollectionView::registerCellFactory(const std::string& reuseIdentifier, CellFactory factory) {
    // An empty factory is ignored, and an earlier one for the identifier stays in force.
    if (factory) {
        factories_[reuseIdentifier] = std::move(factory);
    }
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& reuseIdentifier,
                                                                         const IndexPath&) {
    // The pool is a stack per identifier, so the cell recycled last comes back first. It leaves
    // the pool here and returns through recycle().
    if (const auto it = pool_.find(reuseIdentifier); it != pool_.end() && !it->second.empty()) {
        std::shared_ptr<CollectionViewCell> cell = std::move(it->second.back());
        it->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    const auto factory = factories_.find(reuseIdentifier);
    if (factory == factories_.end()) {
        Log::line("CollectionView: no cell class registered for \"" + reuseIdentifier + "\"");
        // A data source that passes this null on gets a plain cell in its place during layout.
        return nullptr;
    }
    return factory->second(reuseIdentifier);
}

// Data.

void CollectionView::reloadData() {
    // Just marks the data stale; the source is asked at the next layout or query, so several
    // reloads in a row cost one load. The selected and touched paths are dropped because they may
    // name other items afterwards.
    needsReload_ = true;
    selected_.reset();
    touched_.reset();
    recycleAll();
    setNeedsLayout();
}

void CollectionView::ensureLoaded() {
    const double width = bounds().size.width;
    if (!needsReload_ && width == laidOutWidth_) {
        return;
    }
    // The flag and the width are settled before the data source is called, so a source that asks
    // this view for its counts meanwhile returns from ensureLoaded() at once instead of recursing.
    // It sees the frames of the previous load.
    const bool reloaded = needsReload_;
    needsReload_ = false;
    laidOutWidth_ = width;
    std::vector<long> counts;
    if (const auto source = dataSource_.lock()) {
        // Negative counts are taken as 0. Without a data source there are no sections at all.
        const long sections = std::max(source->numberOfSectionsInCollectionView(*this), 0L);
        for (long s = 0; s < sections; ++s) {
            counts.push_back(std::max(source->collectionViewNumberOfItemsInSection(*this, s), 0L));
        }
    }
    CollectionViewFlowLayout::Result result = layout_.layout(width, counts);
    frames_ = std::move(result.frames);
    setContentSize(result.contentSize);
    if (reloaded) {
        notifyDataReloaded();
    } else {
        // A new width keeps the selection, since the paths still name the same items.
        recycleAll();  // the width changed: every item moves
    }
}

long CollectionView::numberOfSections() {
    ensureLoaded();
    return static_cast<long>(frames_.size());
}

long CollectionView::numberOfItemsInSection(long section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<long>(frames_.size())) {
        return 0;
    }
    return static_cast<long>(frames_[static_cast<std::size_t>(section)].size());
}

std::optional<std::size_t> CollectionView::totalDataCount() const {
    // Counts the frames of the last load and does not trigger one, so after reloadData() the old
    // total stands until the next load.
    std::size_t total = 0;
    for (const auto& section : frames_) {
        total += section.size();
    }
    return total;
}

Rect CollectionView::frameForItemAtIndexPath(const IndexPath& indexPath) {
    // numberOfItemsInSection() loads the frames and answers 0 for a section out of range, so this
    // one test guards both subscripts below.
    if (indexPath.item() < 0 || indexPath.item() >= numberOfItemsInSection(indexPath.section)) {
        return Rect::null();
    }
    return frames_[static_cast<std::size_t>(indexPath.section)][static_cast<std::size_t>(indexPath.item())];
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) {
    ensureLoaded();
    for (std::size_t s = 0; s < frames_.size(); ++s) {
        const auto& section = frames_[s];
        // Items run top to bottom: find the first whose bottom is below the point.
        auto it = std::lower_bound(section.begin(), section.end(), point.y,
                                   [](const Rect& r, double y) { return r.maxY() <= y; });
        for (; it != section.end() && it->minY() <= point.y; ++it) {
            if (it->contains(point)) {
                return IndexPath::forItem(static_cast<long>(it - section.begin()), static_cast<long>(s));
            }
        }
    }
    return std::nullopt;
}

// Tiling.

void CollectionView::layoutSubviews() {
    ensureLoaded();
    // The bounds move with the scroll offset, so they are the visible part in the coordinates of
    // the item frames.
    const Rect visible = bounds();
    std::vector<std::pair<IndexPath, Rect>> slots;
    for (std::size_t s = 0; s < frames_.size(); ++s) {
        const auto& section = frames_[s];
        auto it = std::lower_bound(section.begin(), section.end(), visible.minY(),
                                   [](const Rect& r, double y) { return r.maxY() <= y; });
        // With rows 50 high and 100 to 300 visible, the rows starting at 100 to 250 get slots;
        // those that merely touch an edge do not.
        for (; it != section.end() && it->minY() < visible.maxY(); ++it) {
            slots.emplace_back(IndexPath::forItem(static_cast<long>(it - section.begin()), static_cast<long>(s)), *it);
        }
    }
    // Cells of items that left the view go back to the pool first, so the new items can reuse them.
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> next;
    for (const auto& [path, frame] : slots) {
        if (const auto shown = visibleCells_.find(path); shown != visibleCells_.end()) {
            // Cells that stay are moved out of visibleCells_ and remain subviews, so recycleAll()
            // below reaches just the cells that left.
            next.emplace(path, std::move(shown->second));
            visibleCells_.erase(shown);
        }
    }
    recycleAll();
    for (const auto& [path, frame] : slots) {
        // The subscript adds an empty entry for an item new to the view, and the empty pointer
        // marks it as needing a cell.
        std::shared_ptr<CollectionViewCell>& cell = next[path];
        if (!cell) {
            if (const auto source = dataSource_.lock()) {
                cell = source->collectionViewCellForItemAtIndexPath(*this, path);
            }
            if (!cell) {
                Log::line(format("CollectionView: the data source gave no cell for item %ld of section %ld",
                                 path.item(), path.section));
                cell = std::make_shared<CollectionViewCell>();
            }
            // Set to true or false in either case, because a pooled cell may still carry the
            // selection of its former item.
            cell->setSelected(selected_ == path);
            // New cells go directly above the background, or to the very bottom without one, so
            // other subviews stay in front. The superview check covers a background that was moved
            // to another view.
            if (backgroundView_ && backgroundView_->superview().get() == this) {
                insertSubviewAbove(cell, backgroundView_.get());
            } else {
                insertSubview(cell, 0);
            }
        }
        cell->setFrame(frame);
    }
    visibleCells_ = std::move(next);
    if (backgroundView_) {
        // Following the visible rectangle keeps the background still while the items scroll over
        // it.
        backgroundView_->setFrame(visible);
    }
    ScrollView::layoutSubviews();
}

void CollectionView::recycle(const std::shared_ptr<CollectionViewCell>& cell) {
    cell->removeFromSuperview();
    // A cell without an identifier could not be asked for again, so it is not pooled.
    if (!cell->reuseIdentifier().empty()) {
        pool_[cell->reuseIdentifier()].push_back(cell);
    }
}

void CollectionView::recycleAll() {
    for (const auto& [path, cell] : visibleCells_) {
        recycle(cell);
    }
    visibleCells_.clear();
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    // Lays out first, so a pending reload or scroll is reflected. The map's order makes the result
    // run by index path, not by age of the cells.
    layoutIfNeeded();
    std::vector<std::shared_ptr<CollectionViewCell>> cells;
    for (const auto& [path, cell] : visibleCells_) {
        cells.push_back(cell);
    }
    return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    layoutIfNeeded();
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : visibleCells_) {
        paths.push_back(path);
    }
    return paths;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) {
    layoutIfNeeded();
    const auto it = visibleCells_.find(indexPath);
    return it == visibleCells_.end() ? nullptr : it->second;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
    // Compares by identity and runs no layout; a cell that has gone back to the pool has no path.
    for (const auto& [path, visible] : visibleCells_) {
        if (visible.get() == &cell) {
            return path;
        }
    }
    return std::nullopt;
}

// Selection.

void CollectionView::selectItemAtIndexPath(std::optional<IndexPath> indexPath) {
    // A path that names no item clears the selection instead of being stored.
    if (indexPath && frameForItemAtIndexPath(*indexPath).isNull()) {
        indexPath.reset();
    }
    if (selected_) {
        // Just cells in view are told; an item out of view gets its state from selected_ when
        // layout brings it in. The delegate is not called here, so selecting from code stays
        // silent.
        if (const auto it = visibleCells_.find(*selected_); it != visibleCells_.end()) {
            it->second->setSelected(false);
        }
    }
    selected_ = indexPath;
    if (selected_) {
        if (const auto it = visibleCells_.find(*selected_); it != visibleCells_.end()) {
            it->second->setSelected(true);
        }
    }
}

void CollectionView::unhighlight() {
    if (touched_) {
        if (const auto it = visibleCells_.find(*touched_); it != visibleCells_.end()) {
            it->second->setHighlighted(false);
        }
        touched_.reset();
    }
}

void CollectionView::touchesBegan(const TouchSet& touches, const Event&) {
    unhighlight();
    const auto path = indexPathForItemAtPoint(touches.front()->locationInView(this));
    if (!path) {
        return;
    }
    if (const auto it = visibleCells_.find(*path); it != visibleCells_.end()) {
        // The touch is tracked just when the item has a cell, and the later touch methods do
        // nothing without touched_.
        touched_ = path;
        it->second->setHighlighted(true);
    }
}

void CollectionView::touchesMoved(const TouchSet& touches, const Event&) {
    // Leaving the item ends the tap for good: sliding back does not restore it, since touched_ is
    // then empty.
    if (touched_ && indexPathForItemAtPoint(touches.front()->locationInView(this)) != touched_) {
        unhighlight();
    }
}

void CollectionView::touchesEnded(const TouchSet&, const Event&) {
    if (!touched_) {
        return;
    }
    // Copied because unhighlight() resets touched_.
    const IndexPath path = *touched_;
    unhighlight();
    if (touchStoppedMotion()) {
        return;
    }
    // The delegate may release the view, so a strong reference holds it until the call returns.
    // The selection is set first, so the delegate already finds the new one.
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    selectItemAtIndexPath(path);
    if (const auto d = delegate_.lock()) {
        d->collectionViewDidSelectItemAtIndexPath(*this, path);
    }
}

void CollectionView::touchesCancelled(const TouchSet&, const Event&) {
    unhighlight();
}

}  // namespace kit
