#pragma once

#include "platform/core/TimerHandle.h"
#include "platform/ui/HeadsUpView.h"

#include <memory>

// The loading overlay a screen owns. It adds a hidden overlay at once and reveals the spinner over
// "L O A D I N G" only when the request is still running after 0.6 s, so a quick request shows
// nothing and the screen stays usable until then; the dimmed backdrop's picture is read only
// then too. One overlay at a time. Main thread only.
class ZVLoadingIndicator {
public:
    static constexpr double kRevealDelay = 0.6;
    static constexpr long kDimViewTag = 101;
    static constexpr const char* kDimImageName = "left_bg.jpg";
    static constexpr const char* kLoadingText = "L O A D I N G";

    ZVLoadingIndicator() = default;
    ZVLoadingIndicator(const ZVLoadingIndicator&) = delete;
    ZVLoadingIndicator& operator=(const ZVLoadingIndicator&) = delete;

    // Does nothing while an overlay is shown or pending.
    void showAddenToView(kit::View& view, bool dimBackground);
    // Cancels a pending reveal, hides the overlay animated and forgets it.
    void hide();
    // The same as hide(); the view is not used.
    void hideForView(const kit::View* view);

    // The overlay shown or pending, or null.
    const std::shared_ptr<kit::HeadsUpView>& hud() const { return hud_; }

private:
    void addLoadingView();

    std::shared_ptr<kit::HeadsUpView> hud_;
    kit::ScopedTimer revealTimer_;
};
