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

Rect Keyboard::hiddenFrame(const Rect& windowBounds) {
    return {windowBounds.origin.x, windowBounds.maxY(), windowBounds.size.width, kHeight};
}

std::optional<Rect> Keyboard::frameBegin(const Json& userInfo) {
    return rectFrom(userInfo, kFrameBeginKey);
}

std::optional<Rect> Keyboard::frameEnd(const Json& userInfo) {
    return rectFrom(userInfo, kFrameEndKey);
}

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
    const std::uint64_t generation = keyboard->generation_;
    const std::weak_ptr<View> weakWindow = std::static_pointer_cast<View>(window.weak_from_this().lock());
    const std::weak_ptr<Keyboard> weakKeyboard = keyboard;
    auto task = [weakWindow, weakKeyboard, generation] {
        const auto owner = std::static_pointer_cast<Window>(weakWindow.lock());
        const auto self = weakKeyboard.lock();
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
    ++generation_;
    setTraits(traits);
    const Rect shown = shownFrame(window.bounds());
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
                                  if (self && !self->shown_ && self->generation_ == generation) {
                                      self->removeFromSuperview();
                                  }
                              });
}

void Keyboard::draw(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    context.setFillColor(Color::white());
    const double gap = 6;
    auto key = [&](double x, double y, double w, double h) {
        context.fillPath(Path::roundedRect({x, y, w, h}, 5));
    };
    if (isPad(traits_.keyboardType)) {
        const double w = (b.size.width - gap * 4) / 3;
        const double h = (kHeight - gap * 5) / 4;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 3; ++column) {
                key(gap + column * (w + gap), gap + row * (h + gap), w, h);
            }
        }
        return;
    }
    const double h = (kHeight - gap * 5) / 4;
    const std::array<int, 3> letters{10, 9, 7};
    for (std::size_t row = 0; row < letters.size(); ++row) {
        const double w = (b.size.width - gap * 11) / 10;
        const double rowWidth = letters[row] * w + (letters[row] - 1) * gap;
        const double x0 = (b.size.width - rowWidth) / 2;
        for (int i = 0; i < letters[row]; ++i) {
            key(x0 + i * (w + gap), gap + static_cast<double>(row) * (h + gap), w, h);
        }
    }
    const double y = gap + 3 * (h + gap);
    const double side = (b.size.width - gap * 4) / 4;
    key(gap, y, side, h);
    key(gap * 2 + side, y, side * 2, h);
    const Rect returnKey{gap * 3 + side * 3, y, side, h};
    context.setFillColor(Color::systemBlue());
    context.fillPath(Path::roundedRect(returnKey, 5));
    TextStyle style;
    style.font = Font::systemFont(15);
    style.color = Color::white();
    style.alignment = TextAlignment::Center;
    style.numberOfLines = 1;
    context.drawText(returnKeyTitle(traits_.returnKeyType), returnKey.insetBy(0, (h - 18) / 2), style);
}

}  // namespace kit
