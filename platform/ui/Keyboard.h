#pragma once

#include "platform/core/Json.h"
#include "platform/ui/TextInputTraits.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace kit {

class Window;

// The simulated on-screen keyboard: a panel 216 points high along the bottom of the window while
// a text input is the first responder. The host's keyboard and input method type the text; the
// panel stands for the space the phone's keyboard takes, so that screens lift what it would cover.
//
// Showing and hiding post the platform's notifications on the runtime's notification centre,
// before the panel slides in or out over kAnimationDuration. Their user info holds the frames in
// the window's (the screen's) coordinates and the duration; frameBegin, frameEnd and
// animationDuration read them. Focus moving from one input to another hides nothing: the hide
// waits for the end of the current pass of the main loop, and the next input's show (another
// will-show) cancels it. Main thread only.
class Keyboard : public View {
public:
    static constexpr double kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;

    static constexpr std::string_view kWillShowNotification = "KeyboardWillShowNotification";
    static constexpr std::string_view kWillHideNotification = "KeyboardWillHideNotification";
    // User info keys: frames as {"x", "y", "width", "height"}, the duration in seconds.
    static constexpr std::string_view kFrameBeginKey = "frameBegin";
    static constexpr std::string_view kFrameEndKey = "frameEnd";
    static constexpr std::string_view kAnimationDurationKey = "animationDuration";

    Keyboard();

    // Shows the keyboard in the window for an input with these traits (again, with a new
    // will-show, when it already shows). Returns the keyboard.
    static std::shared_ptr<Keyboard> show(Window& window, const TextInputTraits& traits);
    // Hides it at the end of the current pass unless something shows it again before.
    static void hide(Window& window);
    // The keyboard in the window, shown or on its way out; null when there is none.
    static std::shared_ptr<Keyboard> keyboardIn(const Window& window);

    static std::optional<Rect> frameBegin(const Json& userInfo);
    static std::optional<Rect> frameEnd(const Json& userInfo);
    static double animationDuration(const Json& userInfo);

    // Where the keyboard stands in a window of these bounds when shown, and when hidden.
    static Rect shownFrame(const Rect& windowBounds);
    static Rect hiddenFrame(const Rect& windowBounds);

    bool isShown() const { return shown_; }
    const TextInputTraits& traits() const { return traits_; }
    // Changes what the keyboard shows (a new return key) without showing it again.
    void setTraits(const TextInputTraits& traits);

    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    void present(Window& window, const TextInputTraits& traits);
    void dismiss(Window& window);

    TextInputTraits traits_;
    bool shown_ = false;
    // Counts shows, so that a pending hide knows whether a show came after it.
    std::uint64_t generation_ = 0;
};

}  // namespace kit
