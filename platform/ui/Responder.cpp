/*
 * Supplies the default behaviour of the responder chain: touches go on to the next responder, and
 * those that reach the end of the chain are dropped. The first-responder role is stored in the
 * window, not here, so the methods ask the window who holds it and leave the change to it.
 */
#include "platform/ui/Responder.h"

#include "platform/ui/Window.h"

namespace kit {

void Responder::touchesBegan(const TouchSet& touches, const Event& event) {
    if (Responder* next = nextResponder()) {
        next->touchesBegan(touches, event);
    }
}

void Responder::touchesMoved(const TouchSet& touches, const Event& event) {
    if (Responder* next = nextResponder()) {
        next->touchesMoved(touches, event);
    }
}

void Responder::touchesEnded(const TouchSet& touches, const Event& event) {
    if (Responder* next = nextResponder()) {
        next->touchesEnded(touches, event);
    }
}

void Responder::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (Responder* next = nextResponder()) {
        next->touchesCancelled(touches, event);
    }
}

bool Responder::becomeFirstResponder() {
    if (isFirstResponder()) {
        return true;
    }
    Window* window = responderWindow();
    // Without a window there is nobody to hold the role, so the request fails.
    if (!window || !canBecomeFirstResponder()) {
        return false;
    }
    return window->makeFirstResponder(*this);
}

bool Responder::resignFirstResponder() {
    Window* window = responderWindow();
    if (!window || window->firstResponder() != this) {
        // Not holding the role counts as success, since there is nothing to give up; only a
        // refusal by canResignFirstResponder returns false.
        return true;
    }
    if (!canResignFirstResponder()) {
        return false;
    }
    window->clearFirstResponder(*this);
    return true;
}

bool Responder::isFirstResponder() const {
    const Window* window = responderWindow();
    return window && window->firstResponder() == this;
}

void Responder::insertText(const std::string&) {}

void Responder::deleteBackward() {}

void Responder::setMarkedText(const std::string&) {}

void Responder::keyPressed(Key key, KeyModifiers) {
    switch (key) {
        // Goes through the virtual insertText, so a subclass that overrides it receives line
        // breaks like typed text.
        case Key::Return: insertText("\n"); break;
        case Key::Backspace: deleteBackward(); break;
        default: break;
    }
}

}  // namespace kit
