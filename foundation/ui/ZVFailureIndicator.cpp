/*
 * Builds a self-hiding overlay whose content depends on the kind of failure it receives. The show
 * functions attach the overlay to the host, schedule its hiding and then install either a tappable
 * refresh button or a text pill. A tap goes through clickRefresh, which runs the stored refresh
 * block and then hides the overlay.
 */
#include "foundation/ui/ZVFailureIndicator.h"

#include "foundation/ui/UIColor+ZV.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/layers/Layer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <limits>

ZVFailureIndicator::ZVFailureIndicator(const kit::View& host) : kit::HeadsUpView(host) {}

std::shared_ptr<ZVFailureIndicator> ZVFailureIndicator::showAddedToView(kit::View& view, const ZVFailure& message) {
    return showAddedToView(view, message, kDefaultDelay, nullptr);
}

std::shared_ptr<ZVFailureIndicator> ZVFailureIndicator::showAddedToView(kit::View& view, const ZVFailure& message,
                                                                        double hideAfterDelay,
                                                                        RefreshBlock refreshAction) {
    auto indicator = std::make_shared<ZVFailureIndicator>(view);
    view.addSubview(indicator);
    indicator->show(true);
    indicator->configRefreshAction(std::move(refreshAction));
    indicator->setBezelColor(kit::Color::clear());

    // Both bounds are exclusive: 9.9 is kept, while 0, -1 and 10 become 2 seconds. A NaN fails
    // both comparisons and gets the default as well.
    const bool delayInRange = hideAfterDelay > 0 && hideAfterDelay < kMaximumDelay;
    indicator->hideAfterDelay(delayInRange ? hideAfterDelay : kDefaultDelay);

    // An error takes precedence over a text. A failure with neither leaves the overlay without a
    // custom view.
    if (message.error()) {
        indicator->setCustomView(makeRefreshButton(indicator));
    } else if (const std::string* text = message.message()) {
        indicator->setCustomView(makePill(*text));
    }
    return indicator;
}

std::shared_ptr<kit::View> ZVFailureIndicator::makeRefreshButton(const std::shared_ptr<ZVFailureIndicator>& indicator) {
    auto button = std::make_shared<kit::Button>(kit::ButtonType::System, kit::Rect(0, 0, 273.5, 60.5));
    button->setBackgroundImage(kit::Image::named(kRefreshImageName), kit::ControlState::Normal);
    // The overlay is given this button as its custom view and the button keeps the handler, so a
    // strong pointer captured here could form a cycle that keeps both alive. The handler locks the
    // pointer for the length of the tap instead.
    std::weak_ptr<ZVFailureIndicator> weakIndicator = indicator;
    button->addTarget(
        [weakIndicator](kit::Control& sender) {
            if (auto strong = weakIndicator.lock()) strong->clickRefresh(static_cast<kit::Button&>(sender));
        },
        kit::ControlEvents::TouchUpInside);
    return button;
}

std::shared_ptr<kit::View> ZVFailureIndicator::makePill(const std::string& message) {
    const kit::Font font = kit::Font::systemFont(17);
    auto label = std::make_shared<kit::Label>(kit::Rect(0, 0, 100, 20));
    label->setTextColor(ZV::colorWithHexString("#B1D7FE"));
    label->setFont(font);
    label->setNumberOfLines(1);
    label->setTextAlignment(kit::TextAlignment::Center);
    label->setText(message);
    label->sizeToFit();

    constexpr double unbounded = std::numeric_limits<double>::max();
    const kit::Size measured = kit::TextMeasurer::boundingSize(message, font, {unbounded, unbounded});
    // The text is measured without a width limit and compared with 70% of the screen width to
    // choose between a single-line and a wrapped pill.
    const double lineWidth = 0.7 * kit::Screen::mainScreen().bounds().size.width;

    std::shared_ptr<kit::View> pill;
    if (measured.width <= lineWidth) {
        label->setFrame({0, 0, label->frame().size.width + 50, 50.1});
        pill = label;
    } else {
        // On a screen 375 wide the limit is 262.5, so text measuring 600 by 20 needs ceil(2.29) =
        // 3 lines. The label becomes 272.5 by 80 and the pill 312.5 by 80. Zero for the number of
        // lines lifts the one-line limit set above.
        const float lines = std::ceil(static_cast<float>(measured.width) / static_cast<float>(lineWidth));
        label->setNumberOfLines(0);
        label->setFrame({15, 0, lineWidth + 10, measured.height * lines + 20});
        const kit::Rect labelFrame = label->frame();
        pill = std::make_shared<kit::View>(kit::Rect(0, 0, labelFrame.size.width + 40, labelFrame.size.height));
        pill->addSubview(label);
    }
    // Half the final height makes the ends fully round, so this has to follow the frame changes in
    // both branches; a one-line pill 50.1 high gets a radius of 25.05.
    pill->layer().setCornerRadius(pill->frame().size.height / 2);
    pill->setClipsToBounds(true);
    pill->setBackgroundColor(ZV::colorWithHexString("#04202D"));
    return pill;
}

void ZVFailureIndicator::clickRefresh(kit::Button& button) {
    if (refreshBlock_) {
        // The block may drop the last reference to this overlay's host; keep it alive until done.
        const RefreshBlock block = refreshBlock_;
        block(button);
    }
    hide();
}

void ZVFailureIndicator::hide() {
    // The qualified call is required, because hide() in this class hides the base overload that
    // takes the animation flag. Clearing the block afterwards releases whatever it captured.
    kit::HeadsUpView::hide(true);
    refreshBlock_ = nullptr;
}

// Goes straight to the base class, so scheduling the delayed hide does not itself clear the
// refresh block.
void ZVFailureIndicator::hideAfterDelay(double seconds) { kit::HeadsUpView::hideAfterDelay(true, seconds); }
