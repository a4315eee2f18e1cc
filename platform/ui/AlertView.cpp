/*
 * Shows a centred card with a title, a message and buttons, and reports the tapped index to a
 * delegate. As the texts or titles change, rebuild() refreshes the labels and makes new buttons,
 * and layoutSubviews() measures the text, places the buttons and sizes the card to fit. A tap goes
 * through clicked(), which calls the delegate before closing. Two flags shared with showInWindow()
 * let the delegate keep the alert up by showing it again from that call.
 */
#include "platform/ui/AlertView.h"

#include "platform/layers/Layer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double kTextPadding = 18;
constexpr double kTextGap = 6;
constexpr double kAlertLine = 0.5;

std::shared_ptr<View> separator() {
    auto line = std::make_shared<View>();
    line->setBackgroundColor(Color::withWhite(0.78));
    line->setUserInteractionEnabled(false);
    return line;
}

}  // namespace

AlertView::AlertView(std::optional<std::string> title, std::optional<std::string> message,
                     std::weak_ptr<AlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : ModalOverlayView(kAnimationDuration),
      title_(std::move(title)),
      message_(std::move(message)),
      delegate_(std::move(delegate)),
      card_(std::make_shared<View>()),
      titleLabel_(std::make_shared<Label>()),
      messageLabel_(std::make_shared<Label>()) {
    setBackgroundColor(Color::black(0.4));
    card_->setBackgroundColor(Color::withWhite(0.97));
    card_->layer().setCornerRadius(13);
    card_->setClipsToBounds(true);
    for (Label* label : {titleLabel_.get(), messageLabel_.get()}) {
        label->setNumberOfLines(0);
        label->setTextAlignment(TextAlignment::Center);
        label->setLineBreakMode(LineBreakMode::WordWrap);
    }
    titleLabel_->setFont(Font::boldSystemFont(17));
    messageLabel_->setFont(Font::systemFont(13));
    card_->addSubview(titleLabel_);
    card_->addSubview(messageLabel_);
    addSubview(card_);
    if (cancelButtonTitle) {
        // Cancel goes in first, so its index is 0 and the others start at 1. An action sheet
        // instead puts it after the titles given to its constructor.
        cancelIndex_ = 0;
        titles_.push_back(std::move(*cancelButtonTitle));
    }
    for (std::string& other : otherButtonTitles) {
        titles_.push_back(std::move(other));
    }
    rebuild();
}

void AlertView::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    rebuild();
}

void AlertView::setMessage(std::optional<std::string> message) {
    message_ = std::move(message);
    rebuild();
}

long AlertView::addButtonWithTitle(std::string title) {
    titles_.push_back(std::move(title));
    rebuild();
    return numberOfButtons() - 1;
}

std::optional<std::string> AlertView::buttonTitleAtIndex(long index) const {
    if (index < 0 || index >= numberOfButtons()) {
        return std::nullopt;
    }
    return titles_[static_cast<std::size_t>(index)];
}

// Gives 1 when cancel sits at 0, otherwise 0, provided that such a button exists. An alert with
// just a cancel button, or with none, gives -1.
long AlertView::firstOtherButtonIndex() const {
    const long first = cancelIndex_ == 0 ? 1 : 0;
    return first < numberOfButtons() ? first : -1;
}

Button* AlertView::buttonAtIndex(long index) const {
    if (index < 0 || index >= static_cast<long>(buttons_.size())) {
        return nullptr;
    }
    return buttons_[static_cast<std::size_t>(index)].get();
}

// Brings the labels and buttons in line with the stored texts, keeping buttons_[i] matched to
// titles_[i]. The old buttons are discarded, so a raw pointer from buttonAtIndex() may dangle
// afterwards. The separators are left for the next layout to replace.
void AlertView::rebuild() {
    titleLabel_->setText(title_.value_or(""));
    titleLabel_->setHidden(!title_ || title_->empty());
    messageLabel_->setText(message_.value_or(""));
    messageLabel_->setHidden(!message_ || message_->empty());
    for (const auto& button : buttons_) {
        button->removeFromSuperview();
    }
    buttons_.clear();
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        auto button = std::make_shared<Button>(ButtonType::System);
        button->setTitle(titles_[i], ControlState::Normal);
        button->titleLabel().setFont(static_cast<long>(i) == cancelIndex_ ? Font::boldSystemFont(17)
                                                                          : Font::systemFont(17));
        const long index = static_cast<long>(i);
        // The buttons live inside the alert, so the alert is there whenever one is tapped.
        button->addTarget([this, index](Control&) { clicked(index); }, ControlEvents::TouchUpInside);
        card_->addSubview(button);
        buttons_.push_back(std::move(button));
    }
    setNeedsLayout();
}

void AlertView::layoutSubviews() {
    // Lines between the text and the buttons, drawn as thin views rebuilt with the layout.
    std::vector<std::shared_ptr<View>> old;
    for (const auto& subview : card_->subviews()) {
        // The separators are not recorded anywhere; whatever in the card is neither a label nor a
        // current button is taken for an old one. Another lasting subview would have to be
        // excluded here, or the next layout would remove it.
        if (subview != titleLabel_ && subview != messageLabel_ &&
            std::find(buttons_.begin(), buttons_.end(), subview) == buttons_.end()) {
            old.push_back(subview);
        }
    }
    // Removed in a second pass, so that the card's list of subviews does not change while it is
    // being walked.
    for (const auto& line : old) {
        line->removeFromSuperview();
    }

    const double textWidth = kWidth - 2 * kTextPadding;
    double y = kTextPadding;
    for (Label* label : {titleLabel_.get(), messageLabel_.get()}) {
        if (label->isHidden()) {
            continue;
        }
        const Size size = label->sizeThatFits({textWidth, 0});
        label->setFrame({kTextPadding, y, textWidth, size.height});
        y += size.height + kTextGap;
    }
    // Turns the gap after the last label into full padding. With a title 20 high and a message 16
    // high, y is 18 + 20 + 6 + 16 + 6 = 66; adding 12 gives 78, which is 18 below the text.
    y += kTextPadding - kTextGap;

    // Buttons in display order: side by side for two, else stacked with the cancel button last.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (static_cast<long>(i) != cancelIndex_) {
            order.push_back(i);
        }
    }
    // With cancel at 0, two buttons give the order 0, 1, so cancel is on the left. Three give 1,
    // 2, 0, so cancel is at the bottom.
    if (cancelIndex_ >= 0) {
        if (buttons_.size() == 2) {
            order.insert(order.begin(), static_cast<std::size_t>(cancelIndex_));
        } else {
            order.push_back(static_cast<std::size_t>(cancelIndex_));
        }
    }
    if (buttons_.size() == 2) {
        const double half = kWidth / 2;
        // The upright line is centred on the middle of the card, so both buttons give up half its
        // thickness: 0.25 on either side.
        buttons_[order[0]]->setFrame({0, y + kAlertLine, half - kAlertLine / 2, kButtonHeight});
        buttons_[order[1]]->setFrame({half + kAlertLine / 2, y + kAlertLine, half - kAlertLine / 2, kButtonHeight});
        auto across = separator();
        across->setFrame({0, y, kWidth, kAlertLine});
        card_->addSubview(across);
        auto between = separator();
        between->setFrame({half - kAlertLine / 2, y, kAlertLine, kButtonHeight + kAlertLine});
        card_->addSubview(between);
        y += kButtonHeight + kAlertLine;
    } else {
        for (const std::size_t i : order) {
            auto line = separator();
            line->setFrame({0, y, kWidth, kAlertLine});
            card_->addSubview(line);
            buttons_[i]->setFrame({0, y + kAlertLine, kWidth, kButtonHeight});
            y += kButtonHeight + kAlertLine;
        }
    }
    const Rect b = bounds();
    // By now y is the height of the whole card, so taking half of it from the middle of the bounds
    // centres the card.
    card_->setFrame({b.midX() - kWidth / 2, b.midY() - y / 2, kWidth, y});
}

// Showing and closing.

bool AlertView::show() {
    const std::shared_ptr<Window> window = Window::keyWindow();
    return window && showInWindow(*window);
}

bool AlertView::showInWindow(Window& window) {
    if (isVisible()) {
        // A request to show the alert from its own click callback finds it still visible. It is
        // noted here, and clicked() then leaves the alert up instead of closing it.
        if (clicking_) {
            showAgain_ = true;
        }
        return true;
    }
    return presentInWindow(window);
}

void AlertView::dismissWithClickedButtonIndex(long, bool animated) {
    if (!isVisible()) {
        return;
    }
    // Withdraws a request to show again made earlier in the same callback, so clicked() does not
    // take it as a reason to stay open.
    showAgain_ = false;
    dismissOverlay(animated);
}

void AlertView::clicked(long index) {
    if (!isVisible()) {
        return;
    }
    // The delegate may let go of the alert during the call; this reference keeps the members used
    // afterwards valid.
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    clicking_ = true;
    // Cleared before the call, so that just a request made during this click counts.
    showAgain_ = false;
    if (const auto delegate = delegate_.lock()) {
        delegate->alertViewClickedButtonAtIndex(*this, index);
    }
    clicking_ = false;
    // The delegate asked for the alert again, so it stays on screen with its present contents and
    // no closing animation runs.
    if (showAgain_) {
        showAgain_ = false;
        return;
    }
    dismissWithClickedButtonIndex(index, true);
}

// Finds the alerts by type among the window's direct subviews and returns them in that order. One
// that is in the window but does not count as visible is left out. The result holds strong
// references, so the alerts outlive their removal from the window while the caller keeps it.
std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts(const Window& window) {
    std::vector<std::shared_ptr<AlertView>> alerts;
    for (const auto& subview : window.subviews()) {
        if (auto alert = std::dynamic_pointer_cast<AlertView>(subview); alert && alert->isVisible()) {
            alerts.push_back(std::move(alert));
        }
    }
    return alerts;
}

}  // namespace kit
