/*
 * Shows an optional custom view above a label, centred on a rounded bezel, and fades the whole by
 * its alpha. show, and hide when there is something to hide, step generation_, and the end of a
 * fade-out hides the view only if that number is still its own. layoutSubviews and draw both start
 * from bezelRect, which is worked out from the content sizes, so a change of content asks for both
 * layout and display.
 */
#include "platform/ui/HeadsUpView.h"

#include "platform/core/Runtime.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/layers/Layer.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace kit {

HeadsUpView::HeadsUpView(const View& host) : HeadsUpView(host.bounds()) {}

HeadsUpView::HeadsUpView(const Rect& frame) : View(frame), label_(std::make_shared<Label>()) {
    label_->setFont(Font::boldSystemFont(16));
    label_->setTextColor(Color::white());
    label_->setTextAlignment(TextAlignment::Center);
    // Hidden until it has text, because bezelRect and layoutSubviews count the label only while it
    // is visible.
    label_->setHidden(true);
    addSubview(label_);
    setAlpha(0);
}

std::shared_ptr<HeadsUpView> HeadsUpView::showAddedTo(View& view, bool animated) {
    auto hud = std::make_shared<HeadsUpView>(view);
    // Added before it is shown, since show takes its frame from the superview.
    view.addSubview(hud);
    hud->show(animated);
    return hud;
}

bool HeadsUpView::hideFor(View& view, bool animated) {
    const auto& subviews = view.subviews();
    // Starts from the last subview, the topmost. An overlay already fading out is passed over, so
    // a second call reaches the one beneath. The return right after hide matters: without
    // animation, hide may remove the overlay from the list being walked.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (auto hud = std::dynamic_pointer_cast<HeadsUpView>(*it); hud && hud->isShowing()) {
            hud->hide(animated);
            return true;
        }
    }
    return false;
}

void HeadsUpView::setCustomView(std::shared_ptr<View> view) {
    if (view == customView_) {
        return;
    }
    if (customView_) {
        customView_->removeFromSuperview();
    }
    customView_ = std::move(view);
    if (customView_) {
        addSubview(customView_);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

const std::string& HeadsUpView::labelText() const {
    return label_->text();
}

void HeadsUpView::setLabelText(std::string text) {
    // Read before the move below takes the text away.
    label_->setHidden(text.empty());
    label_->setText(std::move(text));
    setNeedsLayout();
    setNeedsDisplay();
}

void HeadsUpView::setLabelColor(const Color& color) {
    label_->setTextColor(color);
}

void HeadsUpView::setLabelFont(const Font& font) {
    label_->setFont(font);
    setNeedsLayout();
    setNeedsDisplay();
}

void HeadsUpView::setBezelColor(const Color& color) {
    if (color == bezelColor_) {
        return;
    }
    bezelColor_ = color;
    setNeedsDisplay();
}

// Showing and hiding.

void HeadsUpView::show(bool animated) {
    // Makes a fade-out in progress stale. This comes before removeAllAnimations, so that a
    // completion called from there would already find another number and leave the overlay
    // visible.
    ++generation_;
    hideTimer_.cancel();
    showing_ = true;
    setHidden(false);
    if (const auto host = superview()) {
        setFrame(host->bounds());
    }
    layer().removeAllAnimations();
    if (animated) {
        View::animateWithDuration(kAnimationDuration, 0, ViewAnimationOptions::AllowUserInteraction,
                                  [this] { setAlpha(1); });
    } else {
        setAlpha(1);
    }
}

void HeadsUpView::hide(bool animated) {
    // Done even when nothing is showing, so a pending delayed hide cannot act on a later show.
    hideTimer_.cancel();
    if (!showing_) {
        return;
    }
    showing_ = false;
    const unsigned generation = ++generation_;
    const std::weak_ptr<Responder> weak = weak_from_this();
    auto done = [weak, generation](bool) {
        const auto self = std::static_pointer_cast<HeadsUpView>(weak.lock());
        if (self && self->generation_ == generation) {
            self->finishHiding();
        }
    };
    if (animated) {
        View::animateWithDuration(kAnimationDuration, [this] { setAlpha(0); }, done);
    } else {
        setAlpha(0);
        // Without animation the same completion runs at once.
        done(true);
    }
}

void HeadsUpView::hideAfterDelay(bool animated, double delay) {
    if (!Runtime::exists()) {
        return;
    }
    const std::weak_ptr<Responder> weak = weak_from_this();
    // A negative delay counts as 0. The timer holds the overlay weakly, so waiting does not keep
    // it alive.
    hideTimer_ = ScopedTimer(Runtime::current().mainLoop().postAfter(seconds(std::max(delay, 0.0)), [weak, animated] {
        if (const auto self = std::static_pointer_cast<HeadsUpView>(weak.lock())) {
            self->hide(animated);
        }
    }));
}

void HeadsUpView::finishHiding() {
    // Leaving the superview may release the last shared owner; this holds the overlay until the
    // method returns.
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    setHidden(true);
    if (removeOnHide_) {
        removeFromSuperview();
    }
}

// Layout and drawing.

Rect HeadsUpView::bezelRect() const {
    const Rect b = bounds();
    Size content;
    if (customView_) {
        content = customView_->bounds().size;
    }
    if (!label_->isHidden()) {
        // Leaves room for a margin inside and outside the bezel on both sides: bounds 320 wide
        // offer the text 320 - 80 = 240.
        const Size text = label_->sizeThatFits({b.size.width - 4 * kMargin, 0});
        content.width = std::max(content.width, text.width);
        content.height += text.height + (customView_ ? kPadding : 0);
    }
    // Nothing to show gives an empty rectangle at the centre, for which draw paints nothing.
    if (content.width <= 0 && content.height <= 0) {
        return {b.midX(), b.midY(), 0, 0};
    }
    // A 60 x 40 custom view over an 80 x 20 label makes content of 80 x 64 with the padding, and a
    // bezel of 120 x 104; in bounds of 320 x 480 at the origin it stands at (100, 188).
    const Size bezel{content.width + 2 * kMargin, content.height + 2 * kMargin};
    return {b.origin.x + (b.size.width - bezel.width) / 2, b.origin.y + (b.size.height - bezel.height) / 2,
            bezel.width, bezel.height};
}

void HeadsUpView::layoutSubviews() {
    const Rect bezel = bezelRect();
    double y = bezel.origin.y + kMargin;
    if (customView_) {
        const Size size = customView_->bounds().size;
        customView_->setFrame({bezel.midX() - size.width / 2, y, size.width, size.height});
        y += size.height + kPadding;
    }
    if (!label_->isHidden()) {
        // Must offer the same width as bezelRect, or the text would wrap differently from the
        // bezel made for it.
        const Size text = label_->sizeThatFits({bounds().size.width - 4 * kMargin, 0});
        label_->setFrame({bezel.midX() - text.width / 2, y, text.width, text.height});
    }
}

void HeadsUpView::draw(GraphicsContext& context, const Rect&) {
    const Rect bezel = bezelRect();
    if (bezel.isEmpty() || bezelColor_.isClear()) {
        return;
    }
    context.setFillColor(bezelColor_);
    context.fillPath(Path::roundedRect(bezel, 10));
}

}  // namespace kit
