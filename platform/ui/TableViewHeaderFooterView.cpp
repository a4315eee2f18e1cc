/*
 * Builds a strip with one label in a content view over a background. A change of background view
 * or tint goes through updateBackground, where the view wins over the tint and the tint over a
 * near-white default. The children get their frames in layoutSubviews, so a new background view
 * also asks for layout.
 */
#include "platform/ui/TableViewHeaderFooterView.h"

#include "platform/ui/Label.h"

namespace kit {

namespace {

const Color kDefaultBackground = Color::withWhite(0.97);

}  // namespace

TableViewHeaderFooterView::TableViewHeaderFooterView(std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 22}),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>()),
      textLabel_(std::make_shared<Label>()) {
    textLabel_->setFont(Font::boldSystemFont(14));
    textLabel_->setTextColor(Color::withWhite(0.3));
    addSubview(contentView_);
    contentView_->addSubview(textLabel_);
    updateBackground();
}

void TableViewHeaderFooterView::setBackgroundView(std::shared_ptr<View> view) {
    if (view == backgroundView_) {
        return;
    }
    if (backgroundView_) {
        backgroundView_->removeFromSuperview();
    }
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        // Position 0 puts it behind the content view, which the constructor has already added.
        insertSubview(backgroundView_, 0);
    }
    updateBackground();
    setNeedsLayout();
}

void TableViewHeaderFooterView::setTintColor(std::optional<Color> color) {
    tintColor_ = color;
    updateBackground();
}

void TableViewHeaderFooterView::updateBackground() {
    setBackgroundColor(backgroundView_ ? Color::clear() : tintColor_.value_or(kDefaultBackground));
}

void TableViewHeaderFooterView::layoutSubviews() {
    const Rect b = bounds();
    if (backgroundView_) {
        backgroundView_->setFrame(b);
    }
    contentView_->setFrame(b);
    // At a width of 320 the label starts at 15 and is 290 wide; below 30 its width stays at 0.
    textLabel_->setFrame({15, 0, std::max(b.size.width - 30, 0.0), b.size.height});
}

}  // namespace kit
