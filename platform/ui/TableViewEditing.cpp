// TableView: selection by touch and swipe-to-delete.

#include "platform/ui/TableView.h"

#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TableViewIndex.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// A release faster than this (points per second) opens or closes the row whatever its position.
constexpr double kSwipeFlickVelocity = 300;

}  // namespace

// Lets the swipe begin only for a leftward drag on a row that may be deleted (or a rightward one
// on the open row, to close it).
class TableView::SwipeDelegate : public GestureRecognizerDelegate {
public:
    explicit SwipeDelegate(TableView& owner) : owner_(owner) {}

    // The answer rests on swipeCandidate_, which gestureRecognizerShouldReceiveTouch set when the
    // touch arrived.
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return owner_.swipeShouldBegin(); }

    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch& touch) override {
        // Cleared before the first test, so that a refused touch leaves no row behind from the
        // touch before it.
        owner_.swipeCandidate_.reset();
        if (!owner_.shouldScrollForTouch(touch)) {
            return false;
        }
        const auto path = owner_.indexPathForRowAtPoint(touch.locationInView(&owner_));
        const auto source = owner_.dataSource_.lock();
        if (path && source && source->tableViewCanEditRowAtIndexPath(owner_, *path)) {
            owner_.swipeCandidate_ = path;
        }
        return owner_.swipeCandidate_.has_value();
    }

private:
    TableView& owner_;
};

// A change of window is another chance to install the swipe; installSwipe does its work once and
// returns early after that.
void TableView::didMoveToWindow() {
    ScrollView::didMoveToWindow();
    installSwipe();
}

void TableView::installSwipe() {
    // Without a shared owner, as during construction, there is no weak pointer to hand to the
    // gesture's target. The flag stays false in that case, so a later call can still finish the
    // job.
    if (swipeInstalled_ || weak_from_this().expired()) {
        return;
    }
    swipeInstalled_ = true;
    swipeDelegate_ = std::make_shared<SwipeDelegate>(*this);
    // The table holds the recognizer, so a strong capture here would tie the two in a cycle and
    // keep the table alive.
    const std::weak_ptr<Responder> weak = weak_from_this();
    swipe_->addTarget([weak](GestureRecognizer&) {
        if (const auto self = std::static_pointer_cast<TableView>(weak.lock())) {
            self->handleSwipe();
        }
    });
    swipe_->setDelegate(swipeDelegate_);
    addGestureRecognizer(swipe_);
}

// False for a touch on the index strip or on a view inside it, so that a finger there picks
// titles. SwipeDelegate asks this too, which keeps a swipe from starting on the strip.
bool TableView::shouldScrollForTouch(const Touch& touch) const {
    const std::shared_ptr<View>& view = touch.view();
    return !(index_ && view && view->isDescendantOfView(index_.get()));
}

void TableView::contentOffsetDidChange() {
    // Only a finger's drag closes the open row; an offset set from code leaves it as it is.
    if (swipedRow_ && isDragging()) {
        closeSwipedRow(true);
    }
}

// Selection by touch.

void TableView::touchesBegan(const TouchSet& touches, const Event&) {
    touchClosedSwipe_ = false;
    touchedRow_.reset();
    if (swipedRow_) {
        // A touch anywhere else closes the open row and does nothing more.
        closeSwipedRow(true);
        touchClosedSwipe_ = true;
        return;
    }
    if (!allowsSelection_) {
        return;
    }
    const auto path = indexPathForRowAtPoint(touches.front()->locationInView(this));
    if (!path) {
        return;
    }
    // A row without a visible cell is not remembered, so touchesEnded will select nothing for it.
    if (const auto it = visibleCells_.find(*path); it != visibleCells_.end()) {
        touchedRow_ = path;
        it->second->setHighlighted(true);
    }
}

void TableView::touchesMoved(const TouchSet& touches, const Event&) {
    if (!touchedRow_) {
        return;
    }
    // A point over no row gives an empty path, which also differs from touchedRow_. Once the
    // finger has left, the row is forgotten, so coming back to it neither highlights nor selects
    // it.
    if (indexPathForRowAtPoint(touches.front()->locationInView(this)) != touchedRow_) {
        if (const auto it = visibleCells_.find(*touchedRow_); it != visibleCells_.end()) {
            it->second->setHighlighted(false);
        }
        touchedRow_.reset();
    }
}

void TableView::touchesEnded(const TouchSet&, const Event&) {
    if (!touchedRow_) {
        return;
    }
    // The path is copied and the member cleared before the delegate is called, so the touch is
    // already finished if that call comes back into the table.
    const IndexPath path = *touchedRow_;
    touchedRow_.reset();
    const auto it = visibleCells_.find(path);
    if (it == visibleCells_.end()) {
        return;
    }
    // Holds the cell itself, because a delegate call below may change visibleCells_ and leave the
    // iterator dangling.
    const std::shared_ptr<TableViewCell> cell = it->second;
    cell->setHighlighted(false);
    if (touchStoppedMotion()) {
        return;  // the touch only stopped the scrolling
    }
    // Keeps the table alive to the end of the method even if the delegate lets go of it.
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    const auto d = delegate_.lock();
    // The old row is deselected and reported before the new one is set, so the delegate sees no
    // selection in between. A tap on the row already selected skips this part and is reported as a
    // selection again.
    if (selected_ && *selected_ != path) {
        const IndexPath old = *selected_;
        selected_.reset();
        // A row out of view has no cell to update; configure sets the look from selected_ when the
        // row is shown again.
        if (const auto previous = visibleCells_.find(old); previous != visibleCells_.end()) {
            previous->second->setSelected(false);
        }
        if (d) {
            d->tableViewDidDeselectRowAtIndexPath(*this, old);
        }
    }
    selected_ = path;
    cell->setSelected(true);
    if (d) {
        d->tableViewDidSelectRowAtIndexPath(*this, path);
    }
}

// Takes back the highlight and leaves selected_ untouched.
void TableView::touchesCancelled(const TouchSet&, const Event&) {
    if (!touchedRow_) {
        return;
    }
    if (const auto it = visibleCells_.find(*touchedRow_); it != visibleCells_.end()) {
        it->second->setHighlighted(false);
    }
    touchedRow_.reset();
}

// Swipe-to-delete.

bool TableView::swipeShouldBegin() {
    if (!swipeCandidate_ || isDragging()) {
        return false;
    }
    const Point t = swipe_->translationInView(this);
    // The drag has to be more sideways than vertical: a translation of (-12, 5) passes, while an
    // even diagonal such as (-10, 10) is refused.
    if (std::abs(t.x) <= std::abs(t.y)) {
        return false;
    }
    return t.x < 0 || swipedRow_ == swipeCandidate_;
}

void TableView::handleSwipe() {
    // The delegate is called while the gesture is handled and might release the table; this
    // reference holds it until the method returns.
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    switch (swipe_->state()) {
        case GestureState::Began: {
            if (!swipeCandidate_) {
                return;
            }
            const IndexPath path = *swipeCandidate_;
            // At most one row is open, so another one is closed before this one starts to move.
            if (swipedRow_ && swipedRow_ != path) {
                closeSwipedRow(true);
            }
            const auto it = visibleCells_.find(path);
            if (it == visibleCells_.end()) {
                return;
            }
            TableViewCell& cell = *it->second;
            const auto d = delegate_.lock();
            std::optional<std::string> title;
            if (d) {
                title = d->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(*this, path);
            }
            const std::weak_ptr<Responder> weakTable = weak_from_this();
            // The cell holds the button and its action, so the action refers weakly to both the
            // cell and the table.
            const std::weak_ptr<Responder> weakCell = cell.weak_from_this();
            cell.showDeleteButton(title.value_or("Delete"), [weakTable, weakCell] {
                const auto table = std::static_pointer_cast<TableView>(weakTable.lock());
                const auto swiped = std::static_pointer_cast<TableViewCell>(weakCell.lock());
                if (!table || !swiped) {
                    return;
                }
                // The row is looked up at the tap, not captured at the swipe, since rows inserted
                // or removed in the meantime may have given the cell another path.
                if (const auto row = table->indexPathForCell(*swiped)) {
                    table->commitDelete(*row);
                }
            });
            // Changed reads the offset as the negated translation, so the translation has to start
            // at the cell's present offset. A cell already moved by 80 starts at (-80, 0) and goes
            // on from 80 instead of jumping to 0.
            swipe_->setTranslation({-cell.swipeOffset(), 0}, this);
            break;
        }
        case GestureState::Changed: {
            if (!swipeCandidate_) {
                return;
            }
            const auto it = visibleCells_.find(*swipeCandidate_);
            if (it == visibleCells_.end()) {
                return;
            }
            TableViewCell& cell = *it->second;
            const double width = cell.deleteButtonWidth();
            double offset = -swipe_->translationInView(this).x;
            // With a button 80 wide, a finger 100 to the left gives 80 + 20 * 0.3 = 86. A drag to
            // the right of the resting place is held at 0 below.
            if (offset > width) {
                offset = width + (offset - width) * 0.3;  // resists beyond the button
            }
            cell.setSwipeOffset(std::max(offset, 0.0), false);
            break;
        }
        case GestureState::Ended:
        case GestureState::Cancelled: {
            if (!swipeCandidate_) {
                return;
            }
            const IndexPath path = *swipeCandidate_;
            const auto it = visibleCells_.find(path);
            if (it == visibleCells_.end()) {
                return;
            }
            // A cancelled swipe has no release speed, so the position alone decides.
            const double velocity = swipe_->state() == GestureState::Ended ? swipe_->velocityInView(this).x : 0;
            const double width = it->second->deleteButtonWidth();
            // Leftward speed is negative. With a button 80 wide, a slow release opens the row at
            // an offset of 50 and closes it at 30; at -400 it opens even from 10, and at 400 it
            // closes even from 70.
            const bool open = velocity < -kSwipeFlickVelocity ||
                              (velocity <= kSwipeFlickVelocity && it->second->swipeOffset() > width / 2);
            if (open) {
                openSwipedRow(path, true);
            } else {
                // closeSwipedRow works on swipedRow_, which is not set for a row that was dragged
                // but not opened. Without this line such a cell would stay where the finger left
                // it.
                swipedRow_ = path;
                closeSwipedRow(true);
            }
            break;
        }
        default: break;
    }
}

void TableView::openSwipedRow(const IndexPath& indexPath, bool animated) {
    const auto it = visibleCells_.find(indexPath);
    if (it == visibleCells_.end()) {
        return;
    }
    swipedRow_ = indexPath;
    // An open row counts as editing until closeSwipedRow clears the flag.
    editing_ = true;
    it->second->setSwipeOffset(it->second->deleteButtonWidth(), animated);
}

void TableView::closeSwipedRow(bool animated) {
    if (!swipedRow_) {
        return;
    }
    // The state below is cleared even if the row has no visible cell.
    if (const auto it = visibleCells_.find(*swipedRow_); it != visibleCells_.end()) {
        it->second->setSwipeOffset(0, animated);
    }
    swipedRow_.reset();
    editing_ = false;
}

void TableView::setEditing(bool editing, bool animated) {
    if (!editing) {
        closeSwipedRow(animated);
    }
    editing_ = editing;
}

// Passes the request on and changes no rows itself; updating the data and the table is up to the
// data source.
void TableView::commitDelete(const IndexPath& indexPath) {
    if (const auto source = dataSource_.lock()) {
        source->tableViewCommitEditingStyleForRowAtIndexPath(*this, TableViewCellEditingStyle::Delete, indexPath);
    }
}

}  // namespace kit
