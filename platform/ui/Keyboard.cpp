#include "platform/ui/Keyboard.h"

#include "platform/core/Runtime.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/ui/Window.h"

#include <array>
#include <string>

namespace kit {

namespace {

Json rectJson(const Rect& r) {
    return Json{{"x", r.origin.x}, {"y", r.origin.y}, {"width", r.size.width}, {"height", r.size.height}};
}

// Reads a frame back from the form rectJson writes. All four fields must be present and numeric,
// whole numbers included; otherwise the result is nothing rather than a partly filled rectangle.
std::optional<Rect> rectFrom(const Json& userInfo, std::string_view key) {
    if (!userInfo.is_object()) {
        return std::nullopt;
    }
    const auto it = userInfo.find(key);
    if (it == userInfo.end() || !it->is_object()) {
        return std::nullopt;
    }
    std::array<double, 4> v{};
    const std::array<const char*, 4> names{"x", "y", "width", "height"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto field = it->find(names[i]);
        if (field == it->end() || !field->is_number()) {
            return std::nullopt;
        }
        v[i] = field->get<double>();
    }
    return Rect{v[0], v[1], v[2], v[3]};
}

// Without a runtime nothing is posted, but the callers still go on to move the panel.
void postNotification(std::string_view name, const Rect& begin, const Rect& end) {
    if (!Runtime::exists()) {
        return;
    }
    Json info = Json::object();
    info[std::string(Keyboard::kFrameBeginKey)] = rectJson(begin);
    info[std::string(Keyboard::kFrameEndKey)] = rectJson(end);
    info[std::string(Keyboard::kAnimationDurationKey)] = Keyboard::kAnimationDuration;
    Runtime::current().notificationCenter().post(std::string(name), nullptr, std::move(info));
}

const char* returnKeyTitle(ReturnKeyType type) {
    switch (type) {
        case ReturnKeyType::Go: return "前往";
        case ReturnKeyType::Next: return "下一项";
        case ReturnKeyType::Search: return "搜索";
        case ReturnKeyType::Send: return "发送";
        case ReturnKeyType::Done: return "完成";
        default: return "换行";
    }
}

bool isPad(KeyboardType type) {
    return type == KeyboardType::NumberPad || type == KeyboardType::PhonePad || type == KeyboardType::DecimalPad;
}

}  // namespace

Keyboard::Keyboard() {
    setBackgroundColor(Color{0.82, 0.835, 0.86});
}

Rect Keyboard::shownFrame(const Rect& windowBounds) {
    return {windowBounds.origin.x, windowBounds.maxY() - kHeight, windowBounds.size.width, kHeight};
}

// The same rectangle as shownFrame moved down by its own height, so it starts just under the
// window. In a 320 by 568 window the shown top is at 352 and the hidden top at 568.
Rect Keyboard::hiddenFrame(const Rect& windowBounds) {
    return {windowBounds.origin.x, windowBounds.maxY(), windowBounds.size.width, kHeight};
}

std::optional<Rect> Keyboard::frameBegin(const Json& userInfo) {
    return rectFrom(userInfo, kFrameBeginKey);
}

std::optional<Rect> Keyboard::frameEnd(const Json& userInfo) {
    return rectFrom(userInfo, kFrameEndKey);
}

// A missing or non-numeric duration reads as 0, so a caller cannot tell it from a change without
// animation.
double Keyboard::animationDuration(const Json& userInfo) {
    if (userInfo.is_object()) {
        const auto it = userInfo.find(kAnimationDurationKey);
        if (it != userInfo.end() && it->is_number()) {
            return it->get<double>();
        }
    }
    return 0;
}

std::shared_ptr<Keyboard> Keyboard::keyboardIn(const Window& window) {
    for (const auto& subview : window.subviews()) {
        if (auto keyboard = std::dynamic_pointer_cast<Keyboard>(subview)) {
            return keyboard;
        }
    }
    return nullptr;
}

std::shared_ptr<Keyboard> Keyboard::show(Window& window, const TextInputTraits& traits) {
    std::shared_ptr<Keyboard> keyboard = keyboardIn(window);
    if (!keyboard) {
        keyboard = std::make_shared<Keyboard>();
        // The new panel starts below the edge, so that present has somewhere to slide it up from.
        keyboard->setFrame(hiddenFrame(window.bounds()));
        window.addSubview(keyboard);
    }
    keyboard->present(window, traits);
    return keyboard;
}

void Keyboard::hide(Window& window) {
    const std::shared_ptr<Keyboard> keyboard = keyboardIn(window);
    if (!keyboard || !keyboard->shown_) {
        return;
    }
    // The task remembers the count at the time of the request. If it holds 1 and a show then
    // raises the count to 2, the task finds a mismatch and leaves the panel up.
    const std::uint64_t generation = keyboard->generation_;
    // Weak references keep the queued task from prolonging the life of the window or the panel; if
    // either is gone by then, the task does nothing.
    const std::weak_ptr<View> weakWindow = std::static_pointer_cast<View>(window.weak_from_this().lock());
    const std::weak_ptr<Keyboard> weakKeyboard = keyboard;
    auto task = [weakWindow, weakKeyboard, generation] {
        const auto owner = std::static_pointer_cast<Window>(weakWindow.lock());
        const auto self = weakKeyboard.lock();
        // The shown flag covers two hides queued in one pass: both carry the same count, but the
        // first clears the flag, so will-hide is posted once.
        if (owner && self && self->shown_ && self->generation_ == generation) {
            self->dismiss(*owner);
        }
    };
    if (Runtime::exists()) {
        Runtime::current().mainLoop().post(std::move(task));
    } else {
        task();
    }
}

void Keyboard::setTraits(const TextInputTraits& traits) {
    if (traits != traits_) {
        traits_ = traits;
        setNeedsDisplay();
    }
}

void Keyboard::present(Window& window, const TextInputTraits& traits) {
    // Raised even when the panel is already up, since this is what cancels a pending hide.
    ++generation_;
    setTraits(traits);
    const Rect shown = shownFrame(window.bounds());
    // A panel already up reports equal begin and end frames, so listeners see no movement.
    const Rect begin = shown_ ? shown : hiddenFrame(window.bounds());
    shown_ = true;
    window.bringSubviewToFront(this);
    postNotification(kWillShowNotification, begin, shown);
    View::animateWithDuration(kAnimationDuration, [this, shown] { setFrame(shown); });
}

void Keyboard::dismiss(Window& window) {
    shown_ = false;
    const Rect hidden = hiddenFrame(window.bounds());
    postNotification(kWillHideNotification, frame(), hidden);
    const std::weak_ptr<Keyboard> weak = std::static_pointer_cast<Keyboard>(weak_from_this().lock());
    const std::uint64_t generation = generation_;
    View::animateWithDuration(kAnimationDuration, [this, hidden] { setFrame(hidden); },
                              [weak, generation](bool) {
                                  const auto self = weak.lock();
                                  // The flag alone would not do: after a dismiss at count 3, a
                                  // show (4) and another dismiss, the flag is clear again, but the
                                  // first completion still holds 3 and leaves removal to the
                                  // second.
                                  if (self && !self->shown_ && self->generation_ == generation) {
                                      self->removeFromSuperview();
                                  }
                              });
}

void Keyboard::draw(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    const double gap = 6;
    TextStyle capStyle;
    capStyle.font = Font::systemFont(18);
    capStyle.color = Color::black();
    capStyle.alignment = TextAlignment::Center;
    capStyle.numberOfLines = 1;
    // A white key with its cap centred on it.
    auto key = [&](const Rect& frame, std::string_view cap, const TextStyle& style) {
        context.setFillColor(Color::white());
        context.fillPath(Path::roundedRect(frame, 5));
        if (!cap.empty()) {
            const double lineHeight = style.font.pointSize() * 1.3;
            context.drawText(cap, {frame.origin.x, frame.midY() - lineHeight / 2, frame.size.width, lineHeight},
                             style);
        }
    };
    // Four rows and five gaps fill the height: (216 - 30) / 4 = 46.5 points a key.
    const double h = (kHeight - gap * 5) / 4;
    if (isPad(traits_.keyboardType)) {
        // Slot 9 is the bottom left key, blank on the plain number pad, where it is still drawn as
        // a white key.
        std::array<std::string_view, 12> caps{"1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "\u232B"};
        if (traits_.keyboardType == KeyboardType::DecimalPad) caps[9] = ".";
        if (traits_.keyboardType == KeyboardType::PhonePad) caps[9] = "+*#";
        const double w = (b.size.width - gap * 4) / 3;
        for (std::size_t i = 0; i < caps.size(); ++i) {
            const double column = static_cast<double>(i % 3);
            const double row = static_cast<double>(i / 3);
            key({gap + column * (w + gap), gap + row * (h + gap), w, h}, caps[i], capStyle);
        }
        return;
    }
    const std::array<std::string_view, 3> rows{"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    // Sized for the ten-key top row, with a gap at both ends: 25.4 points at a width of 320.
    // Shorter rows keep this key width and are centred, so the nine-key row starts at 21.7.
    const double w = (b.size.width - gap * 11) / 10;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const auto count = static_cast<double>(rows[row].size());
        const double x0 = (b.size.width - (count * w + (count - 1) * gap)) / 2;
        for (std::size_t i = 0; i < rows[row].size(); ++i) {
            key({x0 + static_cast<double>(i) * (w + gap), gap + static_cast<double>(row) * (h + gap), w, h},
                rows[row].substr(i, 1), capStyle);
        }
    }
    TextStyle smallStyle = capStyle;
    smallStyle.font = Font::systemFont(15);
    const double y = gap + 3 * (h + gap);
    // The bottom row is split into four shares and four gaps, the middle key taking two shares: at
    // a width of 320 the keys are 74, 148 and 74 points wide.
    const double side = (b.size.width - gap * 4) / 4;
    key({gap, y, side, h}, "123", smallStyle);
    key({gap * 2 + side, y, side * 2, h}, "空格", smallStyle);
    const Rect returnKey{gap * 3 + side * 3, y, side, h};
    context.setFillColor(Color::systemBlue());
    context.fillPath(Path::roundedRect(returnKey, 5));
    TextStyle returnStyle = smallStyle;
    returnStyle.color = Color::white();
    context.drawText(returnKeyTitle(traits_.returnKeyType), returnKey.insetBy(0, (h - 18) / 2), returnStyle);
}

}  // namespace kit
