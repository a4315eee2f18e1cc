/*
 * Builds a fresh text layout for each measurement and each draw, so the text and style are all the
 * state there is and a new text needs only a redraw request.
 */
#include "tests/support/SceneLabel.h"

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextMeasurer.h"

namespace zova::test {

SceneLabel::SceneLabel(const kit::Rect& frame, std::string text, kit::TextStyle style)
    : View(frame), text_(std::move(text)), style_(std::move(style)) {}

void SceneLabel::setText(std::string text) {
    if (text != text_) {
        text_ = std::move(text);
        setNeedsDisplay();
    }
}

kit::Size SceneLabel::sizeThatFits(kit::Size size) const {
    // A width of zero or less means no limit, so the text is measured unwrapped.
    return kit::TextLayout(text_, style_, size.width > 0 ? std::optional<double>(size.width) : std::nullopt)
        .size()
        .roundedUp();
}

void SceneLabel::draw(kit::GraphicsContext& context, const kit::Rect&) {
    const kit::Rect b = bounds();
    const kit::TextLayout layout(text_, style_, b.size.width, b.size.height);
    // A 20 high layout in a 44 high view starts 12 below its top.
    layout.draw(context, {b.origin.x, b.origin.y + (b.size.height - layout.size().height) / 2});
}

}  // namespace zova::test
