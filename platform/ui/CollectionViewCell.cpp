/*
 * Keeps a cell's layers in order and its selected background in step with its state. From back to
 * front these are the background, the selected background and the content view, stacked as they
 * are inserted and all given the full bounds at layout. The selected and highlighted setters store
 * their flag and leave the visible result to updateLook.
 */
#include "platform/ui/CollectionViewCell.h"

namespace kit {

CollectionViewCell::CollectionViewCell(std::string reuseIdentifier)
    : View(Rect{0, 0, 50, 50}), reuseIdentifier_(std::move(reuseIdentifier)), contentView_(std::make_shared<View>()) {
    addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (view == backgroundView_) {
        return;
    }
    if (backgroundView_) {
        backgroundView_->removeFromSuperview();
    }
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        // Index 0 puts the background behind a selected background that is already in place,
        // whichever of the two was set first.
        insertSubview(backgroundView_, 0);
    }
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (view == selectedBackgroundView_) {
        return;
    }
    if (selectedBackgroundView_) {
        selectedBackgroundView_->removeFromSuperview();
    }
    selectedBackgroundView_ = std::move(view);
    if (selectedBackgroundView_) {
        insertSubviewBelow(selectedBackgroundView_, contentView_.get());
    }
    // A newly given view has its own hidden flag, so it is matched to the cell's current state at
    // once.
    updateLook();
    setNeedsLayout();
}

void CollectionViewCell::setSelected(bool selected) {
    if (selected == selected_) {
        return;
    }
    selected_ = selected;
    updateLook();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) {
        return;
    }
    highlighted_ = highlighted;
    updateLook();
}

void CollectionViewCell::updateLook() {
    if (selectedBackgroundView_) {
        selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
    }
}

void CollectionViewCell::prepareForReuse() {
    // Going through the setters also hides the selected background; the content view's subviews
    // are left as they were.
    setHighlighted(false);
    setSelected(false);
}

void CollectionViewCell::layoutSubviews() {
    const Rect b = bounds();
    if (backgroundView_) {
        backgroundView_->setFrame(b);
    }
    if (selectedBackgroundView_) {
        selectedBackgroundView_->setFrame(b);
    }
    contentView_->setFrame(b);
}

}  // namespace kit
