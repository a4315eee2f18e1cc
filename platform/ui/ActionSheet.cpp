/*
 * Builds a bottom sheet from a list of titles and reports the tapped button's index to a delegate.
 * The titles and the cancel index are the source of truth: changing them calls rebuild(), which
 * makes new buttons, and layoutSubviews() later places them. The cancel button goes into a group
 * of its own below the others. A tap runs through clicked(), which tells the delegate first and
 * then closes the sheet through the overlay base class.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/layers/Layer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace kit {

namespace {

constexpr double kLine = 0.5;
constexpr double kTitleHeight = 44;

std::shared_ptr<View> roundedGroup() {
    auto group = std::make_shared<View>();
    group->setBackgroundColor(Color::withWhite(0.97));
    group->layer().setCornerRadius(13);
    // Clipping cuts the square buttons and lines inside to the group's rounded corners.
    group->setClipsToBounds(true);
    return group;
}

}  // namespace

ActionSheet::ActionSheet(std::optional<std::string> title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : ModalOverlayView(kAnimationDuration),
      title_(std::move(title)),
      delegate_(std::move(delegate)),
      group_(roundedGroup()),
      cancelGroup_(roundedGroup()),
      titleLabel_(std::make_shared<Label>()) {
    setBackgroundColor(Color::black(0.4));
    titleLabel_->setFont(Font::systemFont(13));
    titleLabel_->setTextColor(Color::withWhite(0.55));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setText(title_.value_or(""));
    titleLabel_->setHidden(!title_ || title_->empty());
    group_->addSubview(titleLabel_);
    addSubview(group_);
    addSubview(cancelGroup_);
    titles_ = std::move(otherButtonTitles);
    if (cancelButtonTitle) {
        // The size before the push is the index the cancel title is about to get: after two other
        // titles it is 2.
        cancelIndex_ = static_cast<long>(titles_.size());
        titles_.push_back(std::move(*cancelButtonTitle));
    }
    rebuild();
}

// Appending leaves the earlier indices as they were, the cancel index included.
long ActionSheet::addButtonWithTitle(std::string title) {
    titles_.push_back(std::move(title));
    rebuild();
    return numberOfButtons() - 1;
}

std::optional<std::string> ActionSheet::buttonTitleAtIndex(long index) const {
    if (index < 0 || index >= numberOfButtons()) {
        return std::nullopt;
    }
    return titles_[static_cast<std::size_t>(index)];
}

void ActionSheet::setCancelButtonIndex(long index) {
    cancelIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
    rebuild();
}

Button* ActionSheet::buttonAtIndex(long index) const {
    if (index < 0 || index >= static_cast<long>(buttons_.size())) {
        return nullptr;
    }
    return buttons_[static_cast<std::size_t>(index)].get();
}

// Replaces the buttons and lines so that buttons_[i] matches titles_[i] and lines_ holds one line
// for each button other than cancel, in the same order. layoutSubviews() relies on both. A raw
// pointer obtained earlier from buttonAtIndex() may dangle after this.
void ActionSheet::rebuild() {
    for (const auto& button : buttons_) {
        button->removeFromSuperview();
    }
    for (const auto& line : lines_) {
        line->removeFromSuperview();
    }
    buttons_.clear();
    lines_.clear();
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        const long index = static_cast<long>(i);
        auto button = std::make_shared<Button>(ButtonType::System);
        button->setTitle(titles_[i], ControlState::Normal);
        button->titleLabel().setFont(index == cancelIndex_ ? Font::boldSystemFont(20) : Font::systemFont(20));
        // The buttons live inside the sheet, so the sheet is there whenever one is tapped.
        button->addTarget([this, index](Control&) { clicked(index); }, ControlEvents::TouchUpInside);
        if (index == cancelIndex_) {
            cancelGroup_->addSubview(button);
        } else {
            auto line = std::make_shared<View>();
            line->setBackgroundColor(Color::withWhite(0.78));
            line->setUserInteractionEnabled(false);
            group_->addSubview(line);
            lines_.push_back(std::move(line));
            group_->addSubview(button);
        }
        buttons_.push_back(std::move(button));
    }
    setNeedsLayout();
}

// Stacks the title and ordinary buttons from the top of their group to find its height, then
// places the groups from the bottom of the sheet upwards. With a title and two buttons, the first
// button spans 44.5 to 101.5 and the second 102 to 159, so the group is 159 high.
void ActionSheet::layoutSubviews() {
    const Rect b = bounds();
    const double width = b.size.width - 2 * kMargin;
    double y = 0;
    if (!titleLabel_->isHidden()) {
        titleLabel_->setFrame({0, 0, width, kTitleHeight});
        y = kTitleHeight;
    }
    std::size_t line = 0;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (static_cast<long>(i) == cancelIndex_) {
            continue;
        }
        // With no title, the first button starts at 0 and has nothing above it to be divided from,
        // so its line is hidden and takes no room.
        const bool first = y == 0;
        lines_[line]->setHidden(first);
        lines_[line]->setFrame({0, y, width, kLine});
        ++line;
        const double top = first ? y : y + kLine;
        buttons_[i]->setFrame({0, top, width, kButtonHeight});
        y = top + kButtonHeight;
    }
    const double groupHeight = y;
    const bool hasCancel = cancelIndex_ >= 0;
    const double cancelHeight = hasCancel ? kButtonHeight : 0;
    // In a sheet 600 high, bottom starts at 592, the cancel group takes 535 to 592, and bottom
    // moves to 527. The main group then ends 8 above the cancel group.
    double bottom = b.maxY() - kMargin;
    if (hasCancel) {
        cancelGroup_->setFrame({b.origin.x + kMargin, bottom - cancelHeight, width, cancelHeight});
        buttons_[static_cast<std::size_t>(cancelIndex_)]->setFrame({0, 0, width, kButtonHeight});
        bottom -= cancelHeight + kMargin;
    }
    cancelGroup_->setHidden(!hasCancel);
    group_->setHidden(groupHeight == 0);
    group_->setFrame({b.origin.x + kMargin, bottom - groupHeight, width, groupHeight});
}

bool ActionSheet::showInView(View& view) {
    // The cast covers a caller that passes the window itself; another view is asked for the window
    // it is in.
    Window* const window = dynamic_cast<Window*>(&view) ? static_cast<Window*>(&view) : view.window();
    if (!window) {
        return false;
    }
    if (isVisible()) {
        return true;
    }
    return presentInWindow(*window);
}

// The index is not used: closing the sheet this way does not tell the delegate about a button.
void ActionSheet::dismissWithClickedButtonIndex(long, bool animated) {
    if (!isVisible()) {
        return;
    }
    dismissOverlay(animated);
}

void ActionSheet::clicked(long index) {
    if (!isVisible()) {
        return;
    }
    // The delegate may close the sheet or drop its last outside reference. This one keeps the
    // object alive until the method ends.
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    if (const auto delegate = delegate_.lock()) {
        delegate->actionSheetClickedButtonAtIndex(*this, index);
    }
    // Does nothing if the delegate has already closed the sheet and it no longer counts as
    // visible.
    dismissWithClickedButtonIndex(index, true);
}

}  // namespace kit
