#pragma once

#include "platform/ui/Clipboard.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

#include <memory>

namespace kit {

class Event;

// The root of a view tree shown on the screen: it hit-tests touches and dispatches them to
// gesture recognizers and views, and keeps the first responder that keyboard input goes to. The
// root view fills the window; other subviews (overlays) stand above it. Main thread only.
class Window : public View {
public:
    // A window over the whole main screen.
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    // The window shown on the screen that takes keyboard input.
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    static std::shared_ptr<Window> keyWindow();

    const std::shared_ptr<View>& rootView() const { return rootView_; }
    // Replaces the root view (the old one leaves the window).
    void setRootView(std::shared_ptr<View> view);

    // Dispatches a touch event: a touch that begins goes to the view hit-tested at its location
    // (and to the gesture recognizers of that view and its superviews, which see it first); its
    // later phases go where it began.
    void sendEvent(const Event& event);

    // While a screen transition runs the window takes no new touches, as on the phone platform:
    // each begin is matched by one end (IgnoringInteractionEvents does the pairing). A touch
    // that begins while any begin is unmatched reaches no view and no gesture recognizer, in
    // none of its phases; touches already down go on to where they began. An end without a
    // begin is ignored.
    void beginIgnoringInteractionEvents() { ++ignoringInteraction_; }
    void endIgnoringInteractionEvents() {
        if (ignoringInteraction_ > 0) --ignoringInteraction_;
    }
    bool isIgnoringInteractionEvents() const { return ignoringInteraction_ > 0; }

    Responder* firstResponder() const { return firstResponder_.lock().get(); }

    // The clipboard that text inputs in the window copy to and paste from: one of the window's
    // own until the host puts the desktop's in its place. Never null.
    Clipboard& clipboard() const { return *clipboard_; }
    void setClipboard(std::shared_ptr<Clipboard> clipboard);

    void layoutSubviews() override;

private:
    friend class GestureRecognizer;
    friend class Responder;
    friend class View;

    bool makeFirstResponder(Responder& responder);
    void clearFirstResponder(Responder& responder);
    // Before a subtree leaves the window: a first responder inside it resigns.
    void viewWillLeave(View& view);

    // Whether no other recognizer on the same touches holds a gesture that excludes this one.
    bool mayRecognize(GestureRecognizer& recognizer);
    void gestureRecognizerDidChangeState(GestureRecognizer& recognizer, GestureState old);
    void cancelTouchInView(const std::shared_ptr<Touch>& touch);

    std::shared_ptr<View> rootView_;
    std::weak_ptr<Responder> firstResponder_;
    std::shared_ptr<Clipboard> clipboard_;
    int ignoringInteraction_ = 0;
};

}  // namespace kit
