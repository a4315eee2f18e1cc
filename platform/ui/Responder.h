#pragma once

#include "platform/ui/Key.h"
#include "platform/ui/Touch.h"

#include <memory>
#include <string>

namespace kit {

class Event;
class Window;

// An object that takes part in event handling: touches travel up the responder chain
// (nextResponder) until one handles them, and keyboard text goes to the window's first
// responder. Responders that can become first responder live in std::shared_ptr.
class Responder : public std::enable_shared_from_this<Responder> {
public:
    Responder() = default;
    virtual ~Responder() = default;
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    virtual Responder* nextResponder() const { return nullptr; }

    // By default each passes the touches on to the next responder.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

    virtual bool canBecomeFirstResponder() const { return false; }
    // Takes the first-responder role in the window, when it can and the current first responder
    // lets go. Returns whether it is the first responder afterwards.
    virtual bool becomeFirstResponder();
    virtual bool canResignFirstResponder() const { return true; }
    // Gives up the role; returns false when it keeps it.
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

    // Keyboard input, sent to the first responder: typed or committed text (a line break for the
    // return key), the delete key, and the text being composed by an input method (empty when
    // the composition ends).
    virtual void insertText(const std::string& text);
    virtual void deleteBackward();
    virtual void setMarkedText(const std::string& text);
    // A key that is not text, with the modifiers held. By default the return key inserts a line
    // break and the backspace key deletes backward; the others do nothing.
    virtual void keyPressed(Key key, KeyModifiers modifiers = {});

protected:
    // The window whose first responder this may be.
    virtual Window* responderWindow() const { return nullptr; }
    // Called by the window once the responder has taken the first-responder role, and once it has
    // lost it, however that happened (resigned, made to by endEditing(true), or taken out of the
    // window).
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}

private:
    friend class Window;
};

}  // namespace kit
