#pragma once

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/ModalOverlayView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class Button;
class Label;
class Window;

// A modal alert: a title, a message (line breaks kept) and buttons on a card in the middle of the
// key window, over a dimmed backdrop. Buttons are numbered as the platform numbers them: the
// cancel button first (index 0) when there is one, then the other buttons in the order given and
// added. Two buttons stand side by side, otherwise they are stacked with the cancel button last.
//
// Tapping a button tells the delegate (if any) its index and closes the alert; an alert shown
// again from inside that call stays open. The window holds the alert while it shows, so the
// caller may let go of it; several alerts may show at once, the latest on top. Main thread only.
class AlertView : public ModalOverlayView {
public:
    static constexpr double kWidth = 270;
    static constexpr double kButtonHeight = 44;
    static constexpr double kAnimationDuration = 0.2;

    AlertView(std::optional<std::string> title, std::optional<std::string> message,
              std::weak_ptr<AlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
              std::vector<std::string> otherButtonTitles = {});

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message);
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Adds a button at the end; returns its index.
    long addButtonWithTitle(std::string title);
    long numberOfButtons() const { return static_cast<long>(titles_.size()); }
    // Nothing for an index out of range.
    std::optional<std::string> buttonTitleAtIndex(long index) const;
    // −1 when there is none.
    long cancelButtonIndex() const { return cancelIndex_; }
    long firstOtherButtonIndex() const;

    // Shows the alert in the key window; false when there is no key window.
    bool show();
    bool showInWindow(Window& window);
    // Closes the alert as if the button had been tapped, without telling the delegate.
    void dismissWithClickedButtonIndex(long index, bool animated);

    // The button view of an index (for taps in tests), or null.
    Button* buttonAtIndex(long index) const;
    // The card holding the texts and buttons.
    View& card() const { return *card_; }

    // The alerts showing in a window, oldest first.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts(const Window& window);

    void layoutSubviews() override;

private:
    void rebuild();
    void clicked(long index);

    std::optional<std::string> title_;
    std::optional<std::string> message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::vector<std::string> titles_;
    long cancelIndex_ = -1;
    std::shared_ptr<View> card_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
    bool clicking_ = false;
    bool showAgain_ = false;
};

}  // namespace kit
