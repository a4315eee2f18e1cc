#pragma once

#include "foundation/network/ZVFailure.h"
#include "platform/ui/HeadsUpView.h"

#include <functional>
#include <memory>

namespace kit {
class Button;
}

// The short-lived failure overlay: a message text becomes a dark pill with light text in the
// middle of the view; a transport error becomes a refresh image that the salesperson taps to
// retry. Each call makes a new overlay, which leaves its host once hidden. Main thread only.
class ZVFailureIndicator : public kit::HeadsUpView {
public:
    using RefreshBlock = std::function<void(kit::Button& button)>;

    static constexpr double kDefaultDelay = 2;
    static constexpr double kMaximumDelay = 10;
    static constexpr const char* kRefreshImageName = "login_refresh_failure.png";

    explicit ZVFailureIndicator(const kit::View& host);

    // The message for 2 s, without a refresh action.
    static std::shared_ptr<ZVFailureIndicator> showAddedToView(kit::View& view, const ZVFailure& message);
    // The message for `delay` seconds when that lies strictly between 0 and 10, else for 2 s.
    static std::shared_ptr<ZVFailureIndicator> showAddedToView(kit::View& view, const ZVFailure& message,
                                                               double hideAfterDelay, RefreshBlock refreshAction);

    // Runs the refresh block (when there is one) with the button, then hides.
    void clickRefresh(kit::Button& button);
    void configRefreshAction(RefreshBlock action) { refreshBlock_ = std::move(action); }
    const RefreshBlock& refreshBlock() const { return refreshBlock_; }
    // Hides animated and drops the refresh block.
    void hide();
    // Hides animated after the delay.
    void hideAfterDelay(double seconds);

private:
    static std::shared_ptr<kit::View> makeRefreshButton(const std::shared_ptr<ZVFailureIndicator>& indicator);
    static std::shared_ptr<kit::View> makePill(const std::string& message);

    RefreshBlock refreshBlock_;
};
