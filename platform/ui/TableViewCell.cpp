/*
 * Builds and lays out one table row: an optional background, a selection background, a content
 * view holding an image and one or two labels, a separator line, and a delete button that a swipe
 * uncovers. Selection, highlight and selection style meet in updateSelectionLook, which alone
 * decides whether the selection background shows. Swipe offset and insets are only stored by their
 * setters; layoutSubviews turns them into frames, so a new input to the geometry must also request
 * a layout. A cell going back into use passes through prepareForReuse, which closes the swipe and
 * clears both selection flags.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/layers/Layer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Used at the row's left and right edges and again between image and text.
constexpr double kMargin = 15;
constexpr double kSeparatorThickness = 0.5;
constexpr double kDeleteButtonMinimumWidth = 74;
constexpr double kSwipeDuration = 0.3;
constexpr double kSelectionFadeDuration = 0.3;

}  // namespace

// The order of addSubview sets the stacking: the selection background lies under the content, the
// separator above it. detailTextLabel_ stays null for Default, so code that isn't tied to another
// style has to check it.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}),
      reuseIdentifier_(std::move(reuseIdentifier)),
      style_(style),
      contentView_(std::make_shared<View>()),
      imageView_(std::make_shared<ImageView>()),
      textLabel_(std::make_shared<Label>()),
      selectedBackgroundView_(std::make_shared<View>()),
      separator_(std::make_shared<View>()) {
    setBackgroundColor(Color::white());
    textLabel_->setHighlightedTextColor(Color::black());
    switch (style_) {
        case TableViewCellStyle::Default: break;
        case TableViewCellStyle::Value1:
            detailTextLabel_ = std::make_shared<Label>();
            detailTextLabel_->setTextColor(Color::withWhite(0.56));
            detailTextLabel_->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Value2:
            textLabel_->setFont(Font::boldSystemFont(12));
            textLabel_->setTextColor(Color::systemBlue());
            textLabel_->setTextAlignment(TextAlignment::Right);
            detailTextLabel_ = std::make_shared<Label>();
            detailTextLabel_->setFont(Font::systemFont(14));
            break;
        case TableViewCellStyle::Subtitle:
            detailTextLabel_ = std::make_shared<Label>();
            detailTextLabel_->setFont(Font::systemFont(12));
            detailTextLabel_->setTextColor(Color::withWhite(0.4));
            break;
    }
    selectedBackgroundView_->setBackgroundColor(Color::withWhite(0.85));
    selectedBackgroundView_->setHidden(true);
    separator_->setUserInteractionEnabled(false);
    separator_->setHidden(true);
    addSubview(selectedBackgroundView_);
    addSubview(contentView_);
    addSubview(separator_);
    contentView_->addSubview(imageView_);
    contentView_->addSubview(textLabel_);
    if (detailTextLabel_) {
        contentView_->addSubview(detailTextLabel_);
    }
}

// Goes in at index 0, beneath the selection background, so a selected row still covers it. Null
// just removes the old view.
void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (view == backgroundView_) {
        return;
    }
    if (backgroundView_) {
        backgroundView_->removeFromSuperview();
    }
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        insertSubview(backgroundView_, 0);
    }
    setNeedsLayout();
}

// Null is ignored, which keeps selectedBackgroundView_ non-null; updateSelectionLook and
// layoutSubviews dereference it unchecked.
void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (!view || view == selectedBackgroundView_) {
        return;
    }
    selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    insertSubviewBelow(selectedBackgroundView_, contentView_.get());
    // The incoming view has its own hidden state and alpha, so it is matched to the cell's current
    // state at once.
    updateSelectionLook(false);
    setNeedsLayout();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    selectionStyle_ = style;
    updateSelectionLook(false);
}

void TableViewCell::setSelected(bool selected, bool animated) {
    if (selected == selected_) {
        return;
    }
    selected_ = selected;
    updateSelectionLook(animated);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
    if (highlighted == highlighted_) {
        return;
    }
    highlighted_ = highlighted;
    updateSelectionLook(animated);
}

// The look is on while either flag is set: a row that is highlighted, then selected, then no
// longer highlighted stays lit throughout. Turning on is immediate even when animated; only
// turning off fades.
void TableViewCell::updateSelectionLook(bool animated) {
    const bool on = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    textLabel_->setHighlighted(on);
    if (detailTextLabel_) {
        detailTextLabel_->setHighlighted(on);
    }
    imageView_->setHighlighted(on);
    View& background = *selectedBackgroundView_;
    // Stops a fade still running from an earlier deselection, which would otherwise play over the
    // new look.
    background.layer().removeAllAnimations();
    if (on) {
        background.setHidden(false);
        background.setAlpha(1);
        return;
    }
    if (!animated || background.isHidden()) {
        background.setHidden(true);
        return;
    }
    // Weak references, because the cell may be destroyed or its selection background replaced
    // before the fade ends.
    const std::weak_ptr<View> weak = selectedBackgroundView_;
    const std::weak_ptr<Responder> cell = weak_from_this();
    View::animateWithDuration(kSelectionFadeDuration, 0, ViewAnimationOptions::AllowUserInteraction,
                              [&background] { background.setAlpha(0); },
                              [weak, cell](bool finished) {
                                  const auto self = std::static_pointer_cast<TableViewCell>(cell.lock());
                                  const auto view = weak.lock();
                                  // The flags are read again here: a cell selected anew during the
                                  // fade must keep its background. Alpha returns to 1 only once
                                  // the view is hidden, so nothing flashes.
                                  if (finished && self && view && !(self->selected_ || self->highlighted_)) {
                                      view->setHidden(true);
                                      view->setAlpha(1);
                                  }
                              });
}

void TableViewCell::setSeparatorInset(const EdgeInsets& insets) {
    separatorInset_ = insets;
    setNeedsLayout();
}

// Text, image and the delete button's title and action are left as they were; whoever fills the
// cell for its next row has to set them.
void TableViewCell::prepareForReuse() {
    setSwipeOffset(0, false);
    setHighlighted(false);
    setSelected(false);
}

// For the table.

void TableViewCell::setSeparator(bool visible, const Color& color) {
    separator_->setHidden(!visible);
    separator_->setBackgroundColor(color);
}

// Narrows the content view only; the backgrounds and the separator keep the full width.
void TableViewCell::setTrailingInset(double inset) {
    if (inset == trailingInset_) {
        return;
    }
    trailingInset_ = inset;
    setNeedsLayout();
}

// 0 until showDeleteButton has made the button. A title 40.2 wide gives 41 + 30 = 71, raised to
// 74; one 60.5 wide gives 91.
double TableViewCell::deleteButtonWidth() const {
    if (!deleteButton_) {
        return 0;
    }
    const Size title = deleteButton_->titleLabel().sizeThatFits({0, 0});
    return std::max(kDeleteButtonMinimumWidth, std::ceil(title.width) + 30);
}

// Prepares the button but doesn't reveal it: layout keeps it hidden until the swipe offset is
// above 0. The action must not be empty, since calling an empty std::function throws. The button
// holds it until the next call, so an action that owns the cell would keep the cell alive.
void TableViewCell::showDeleteButton(const std::string& title, std::function<void()> action) {
    if (!deleteButton_) {
        deleteButton_ = std::make_shared<Button>(ButtonType::Custom);
        deleteButton_->setBackgroundColor(Color{1, 0.23, 0.19});
        deleteButton_->setTitleColor(Color::white(), ControlState::Normal);
        deleteButton_->titleLabel().setFont(Font::systemFont(17));
        addSubview(deleteButton_);
    }
    deleteButton_->setTitle(title, ControlState::Normal);
    // The button is kept between calls; without this, the action of an earlier call would fire
    // along with the new one.
    deleteButton_->removeAllTargets();
    deleteButton_->addTarget([action = std::move(action)](Control&) { action(); }, ControlEvents::TouchUpInside);
    bringSubviewToFront(deleteButton_.get());
    setNeedsLayout();
}

// Negative offsets count as 0, so the row can't move right of its resting place. There is no upper
// limit here; the caller has to stop at the button's width.
void TableViewCell::setSwipeOffset(double offset, bool animated) {
    offset = std::max(offset, 0.0);
    if (offset == swipeOffset_) {
        return;
    }
    swipeOffset_ = offset;
    setNeedsLayout();
    if (animated) {
        // The frames change inside the animation block, which is what makes the slide animate. It
        // relies on setNeedsLayout above; with no layout pending, layoutIfNeeded would do nothing.
        View::animateWithDuration(kSwipeDuration, 0, ViewAnimationOptions::AllowUserInteraction,
                                  [this] { layoutIfNeeded(); });
    } else {
        layoutIfNeeded();
    }
}

// Layout.

void TableViewCell::layoutSubviews() {
    const Rect b = bounds();
    // The row slides left at full width and the button follows its right edge. With width 320 and
    // offset 74 the row covers -74 to 246 and the button 246 to 320.
    const Rect shifted{b.origin.x - swipeOffset_, b.origin.y, b.size.width, b.size.height};
    if (backgroundView_) {
        backgroundView_->setFrame(shifted);
    }
    selectedBackgroundView_->setFrame(shifted);
    const Rect content{shifted.origin.x, shifted.origin.y, std::max(b.size.width - trailingInset_, 0.0), b.size.height};
    contentView_->setFrame(content);
    // Measured from the unshifted bounds, so the line stays put while the row slides.
    separator_->setFrame({b.origin.x + separatorInset_.left, b.maxY() - kSeparatorThickness,
                          std::max(b.size.width - separatorInset_.left - separatorInset_.right, 0.0),
                          kSeparatorThickness});
    if (deleteButton_) {
        const double width = deleteButtonWidth();
        deleteButton_->setFrame({b.maxX() - swipeOffset_, b.origin.y, width, b.size.height});
        deleteButton_->setHidden(swipeOffset_ <= 0);
    }

    // The standard subviews, in the content view's coordinates.
    const double w = content.size.width;
    const double h = content.size.height;
    double x = kMargin;
    const ImagePtr image = imageView_->image();
    if (image) {
        const Size size = image->size();
        // Only the height is limited to the row; the width stays the image's own. An image 29 wide
        // puts the text at 15 + 29 + 15 = 59.
        const double height = std::min(size.height, h);
        imageView_->setFrame({kMargin, (h - height) / 2, size.width, height});
        x = kMargin + size.width + kMargin;
    } else {
        imageView_->setFrame({});
    }
    const double right = w - kMargin;
    switch (style_) {
        case TableViewCellStyle::Default: textLabel_->setFrame({x, 0, std::max(right - x, 0.0), h}); break;
        // The detail text takes its width first and the title gets the rest, less a gap of 8. At
        // width 320 without an image, a detail 60 wide sits at 245 and the title runs from 15 to
        // 237.
        case TableViewCellStyle::Value1: {
            const Size detail = detailTextLabel_->sizeThatFits({0, 0});
            const double detailWidth = std::min(detail.width, std::max(right - x, 0.0));
            detailTextLabel_->setFrame({right - detailWidth, 0, detailWidth, h});
            textLabel_->setFrame({x, 0, std::max(right - detailWidth - 8 - x, 0.0), h});
            break;
        }
        // Fixed columns: the title ends at 91 and the detail starts at 103. x is not used, so an
        // image doesn't move these labels.
        case TableViewCellStyle::Value2: {
            constexpr double kColumn = 91;
            textLabel_->setFrame({kMargin, 0, kColumn - kMargin, h});
            detailTextLabel_->setFrame({kColumn + 12, 0, std::max(right - kColumn - 12, 0.0), h});
            break;
        }
        // The two lines are centred as one block, and an empty label counts as height 0 so the
        // other is centred alone. In a row of 44, heights 20 and 14 give a top of 5 and put the
        // detail at 25.
        case TableViewCellStyle::Subtitle: {
            const double title = textLabel_->text().empty() ? 0 : textLabel_->sizeThatFits({0, 0}).height;
            const double detail = detailTextLabel_->text().empty() ? 0 : detailTextLabel_->sizeThatFits({0, 0}).height;
            const double top = (h - title - detail) / 2;
            textLabel_->setFrame({x, top, std::max(right - x, 0.0), title});
            detailTextLabel_->setFrame({x, top + title, std::max(right - x, 0.0), detail});
            break;
        }
    }
}

}  // namespace kit
