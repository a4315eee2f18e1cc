#include "platform/ui/AutomationDriver.h"

#include "platform/core/Files.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Text.h"
#include "platform/layers/Compositor.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <typeinfo>

namespace kit {

namespace {

constexpr double kMinimumShownAlpha = 0.01;

bool matches(const View& view, const ViewQuery& query) {
    switch (query.kind) {
        case ViewQuery::Kind::Text: {
            const auto text = AutomationDriver::textOf(view);
            return text && *text == query.value;
        }
        case ViewQuery::Kind::ClassName:
            return AutomationDriver::classNameOf(view) == query.value;
        case ViewQuery::Kind::Tag:
            return view.tag() == query.tag;
    }
    return false;
}

void collect(const std::shared_ptr<View>& view, const ViewQuery& query, std::vector<std::shared_ptr<View>>& found) {
    if (view->isHidden() || view->alpha() < kMinimumShownAlpha) {
        return;
    }
    if (matches(*view, query) && AutomationDriver::isShown(*view)) {
        found.push_back(view);
    }
    for (const auto& subview : view->subviews()) {
        collect(subview, query, found);
    }
}

}  // namespace

ViewQuery ViewQuery::withText(std::string text, std::size_t index) {
    return {Kind::Text, std::move(text), 0, index};
}

ViewQuery ViewQuery::withClassName(std::string name, std::size_t index) {
    return {Kind::ClassName, std::move(name), 0, index};
}

ViewQuery ViewQuery::withTag(long tag, std::size_t index) {
    return {Kind::Tag, {}, tag, index};
}

std::string ViewQuery::description() const {
    std::string text;
    switch (kind) {
        case Kind::Text: text = "text \"" + value + "\""; break;
        case Kind::ClassName: text = "class " + value; break;
        case Kind::Tag: text = format("tag %ld", tag); break;
    }
    if (index > 0) {
        text += format(" #%zu", index);
    }
    return text;
}

AutomationDriver::AutomationDriver(Window& window, PointerInput& pointer, Compositor& compositor, RunLoop& loop)
    : window_(window), pointer_(pointer), compositor_(compositor), loop_(loop) {}

// Finding.

std::optional<std::string> AutomationDriver::textOf(const View& view) {
    if (const auto* label = dynamic_cast<const Label*>(&view)) {
        return label->text();
    }
    if (const auto* button = dynamic_cast<const Button*>(&view)) {
        return button->currentTitle();
    }
    if (const auto* field = dynamic_cast<const TextField*>(&view)) {
        return field->text();
    }
    return std::nullopt;
}

std::string AutomationDriver::classNameOf(const View& view) {
    const char* mangled = typeid(view).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    if (const auto colon = name.rfind("::"); colon != std::string::npos) {
        name.erase(0, colon + 2);
    }
    return name;
}

bool AutomationDriver::isShown(const View& view) {
    Window* window = view.window();
    if (!window) {
        return false;
    }
    for (const View* v = &view; v; v = v->superview().get()) {
        if (v->isHidden() || v->alpha() < kMinimumShownAlpha) {
            return false;
        }
    }
    const Rect inWindow = view.convertRectToView(view.bounds(), nullptr);
    return !inWindow.intersection(window->bounds()).isEmpty();
}

std::vector<std::shared_ptr<View>> AutomationDriver::findViews(const ViewQuery& query) const {
    std::vector<std::shared_ptr<View>> found;
    for (const auto& subview : window_.subviews()) {
        collect(subview, query, found);
    }
    return found;
}

std::shared_ptr<View> AutomationDriver::findView(const ViewQuery& query) const {
    const auto found = findViews(query);
    return query.index < found.size() ? found[query.index] : nullptr;
}

// Acting.

bool AutomationDriver::fail(std::string message) {
    lastError_ = std::move(message);
    return false;
}

void AutomationDriver::settle() {
    loop_.runUntilIdle();
    compositor_.renderFrame();
}

bool AutomationDriver::tap(const ViewQuery& query) {
    settle();
    const auto view = findView(query);
    if (!view) {
        return fail("no view shows " + query.description());
    }
    return tap(*view);
}

bool AutomationDriver::tap(const View& view) {
    settle();
    if (!isShown(view)) {
        return fail("the view does not show");
    }
    const Rect bounds = view.bounds();
    const Point point = view.convertPointToView(bounds.center(), nullptr);
    const View* hit = window_.hitTest(point, nullptr);
    const bool reaches = hit && (hit->isDescendantOfView(&view) || view.isDescendantOfView(hit));
    if (!reaches) {
        return fail(hit ? "another view (" + classNameOf(*hit) + ") would take the touch"
                        : "nothing takes a touch there");
    }
    pointer_.press(point);
    loop_.runUntilIdle();
    pointer_.release(point);
    settle();
    return true;
}

bool AutomationDriver::typeText(std::string_view text) {
    Responder* responder = window_.firstResponder();
    if (!responder) {
        return fail("nothing takes keyboard input");
    }
    responder->insertText(std::string(text));
    settle();
    return true;
}

bool AutomationDriver::deleteBackward() {
    Responder* responder = window_.firstResponder();
    if (!responder) {
        return fail("nothing takes keyboard input");
    }
    responder->deleteBackward();
    settle();
    return true;
}

void AutomationDriver::advance(double seconds) {
    if (seconds > 0) {
        loop_.runFor(kit::seconds(seconds));
    }
    settle();
}

bool AutomationDriver::waitForView(const ViewQuery& query, double timeout) {
    const Clock& clock = loop_.clock();
    const Clock::TimePoint deadline = clock.now() + kit::seconds(timeout);
    settle();
    while (!findView(query)) {
        if (clock.now() >= deadline) {
            return fail(format("no view showed %s within %g s", query.description().c_str(), timeout));
        }
        loop_.runFor(kit::seconds(kPollInterval));
        settle();
    }
    return true;
}

ImagePtr AutomationDriver::snapshot() {
    settle();
    return compositor_.snapshot();
}

bool AutomationDriver::writeSnapshot(const std::filesystem::path& file) {
    const ImagePtr image = snapshot();
    const auto png = image ? image->pngData() : std::nullopt;
    if (!png) {
        return fail("the screen could not be encoded as PNG");
    }
    const std::string_view bytes(reinterpret_cast<const char*>(png->data()), png->size());
    if (!Files::writeAtomically(file, bytes)) {
        return fail("the screen could not be written to " + file.string());
    }
    return true;
}

}  // namespace kit
