#pragma once

#include "platform/core/TimerHandle.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace kit {

class Label;

// A heads-up overlay: a view over the whole of a host view that shows, centred on a rounded
// bezel, a custom content view (at its own size) above an optional label. It fades in and out
// (kAnimationDuration), can hide itself after a delay and by default leaves the host once
// hidden. While it shows it takes the touches on the host (its content may handle them); hidden,
// or on its way out, it takes none.
//
// A subclass sets its own content; showAddedTo makes a plain one. Main thread only.
class HeadsUpView : public View {
public:
    static constexpr double kAnimationDuration = 0.3;
    static constexpr double kMargin = 20;
    static constexpr double kPadding = 4;

    // An overlay the size of the host's bounds, to add to the host.
    explicit HeadsUpView(const View& host);
    explicit HeadsUpView(const Rect& frame);

    // A new overlay added to the view and shown.
    static std::shared_ptr<HeadsUpView> showAddedTo(View& view, bool animated);
    // Hides the topmost overlay on the view; false when there is none.
    static bool hideFor(View& view, bool animated);

    void show(bool animated);
    void hide(bool animated);
    // Hides after `delay` seconds (a later hide or show replaces it).
    void hideAfterDelay(bool animated, double delay);
    // Shown and not on its way out.
    bool isShowing() const { return showing_; }

    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    const std::string& labelText() const;
    void setLabelText(std::string text);
    void setLabelColor(const Color& color);
    void setLabelFont(const Font& font);
    Label& label() const { return *label_; }
    // The bezel's colour behind the content (dark grey by default; clear shows only the content).
    const Color& bezelColor() const { return bezelColor_; }
    void setBezelColor(const Color& color);
    bool removesFromSuperviewOnHide() const { return removeOnHide_; }
    void setRemovesFromSuperviewOnHide(bool removes) { removeOnHide_ = removes; }

    // Where the bezel stands, in the overlay's coordinates.
    Rect bezelRect() const;

    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    void finishHiding();

    std::shared_ptr<View> customView_;
    std::shared_ptr<Label> label_;
    Color bezelColor_ = Color::withWhite(0.1, 0.8);
    bool removeOnHide_ = true;
    bool showing_ = false;
    // Counts shows and hides, so that a fade-out that finishes after a new show leaves it alone.
    unsigned generation_ = 0;
    ScopedTimer hideTimer_;
};

}  // namespace kit
