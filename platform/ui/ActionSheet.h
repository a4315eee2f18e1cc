#pragma once

#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/ModalOverlayView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class Button;
class Label;

// A choice of actions rising from the bottom of the window over a dimmed backdrop: an optional
// title above the buttons, and the cancel button apart below them. Buttons are numbered as the
// platform numbers them: those given to the constructor first, then the cancel button when one is
// given, then the buttons added later; setCancelButtonIndex can name another. Tapping a button
// tells the delegate its index and closes the sheet. The window holds the sheet while it shows.
// Main thread only.
class ActionSheet : public ModalOverlayView {
public:
    static constexpr double kButtonHeight = 57;
    static constexpr double kMargin = 8;
    static constexpr double kAnimationDuration = 0.25;

    ActionSheet(std::optional<std::string> title, std::weak_ptr<ActionSheetDelegate> delegate,
                std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});

    const std::optional<std::string>& title() const { return title_; }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }

    long addButtonWithTitle(std::string title);
    long numberOfButtons() const { return static_cast<long>(titles_.size()); }
    std::optional<std::string> buttonTitleAtIndex(long index) const;
    // −1 when there is none.
    long cancelButtonIndex() const { return cancelIndex_; }
    // An index out of range (−1 included) leaves no cancel button.
    void setCancelButtonIndex(long index);

    // Shows the sheet in the view's window; false when the view is in none.
    bool showInView(View& view);
    void dismissWithClickedButtonIndex(long index, bool animated);

    Button* buttonAtIndex(long index) const;

    void layoutSubviews() override;

private:
    void rebuild();
    void clicked(long index);

    std::optional<std::string> title_;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::vector<std::string> titles_;
    long cancelIndex_ = -1;
    std::shared_ptr<View> group_;
    std::shared_ptr<View> cancelGroup_;
    std::shared_ptr<Label> titleLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::vector<std::shared_ptr<View>> lines_;
};

}  // namespace kit
