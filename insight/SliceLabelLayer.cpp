/*
 * Stores the label's text, font and colour and asks for a redraw when they are set; the text is
 * measured and placed afresh in drawInContext, so no layout is kept between draws.
 */
#include "insight/SliceLabelLayer.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/graphics/TextStyle.h"

#include <utility>

void SliceLabelLayer::setText(std::string text) {
    // An equal text returns early, so setting the same label again asks for no redraw.
    if (text == text_) return;
    text_ = std::move(text);
    setNeedsDisplay();
}

void SliceLabelLayer::setFont(const kit::Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void SliceLabelLayer::setForegroundColor(const kit::Color& color) {
    foregroundColor_ = color;
    setNeedsDisplay();
}

kit::Size SliceLabelLayer::textSize(const std::string& text, const kit::Font& font) {
    return kit::TextMeasurer::lineSize(text, font);
}

void SliceLabelLayer::drawInContext(kit::GraphicsContext& context, const kit::Rect& dirty) {
    kit::Layer::drawInContext(context, dirty);
    if (text_.empty()) return;
    const kit::Rect bounds = presentedBounds().standardized();
    // Measured at each draw because the centring needs it: in bounds 40 wide, a text 60 wide
    // starts at (40 - 60) / 2 = -10 and sticks out by 10 on both sides.
    const kit::Size size = textSize(text_, font_);
    kit::TextStyle style;
    style.font = font_;
    style.color = foregroundColor_;
    style.alignment = kit::TextAlignment::Center;
    style.numberOfLines = 1;
    // Centred on the bounds both ways; a text wider than the bounds spills over evenly.
    const kit::Rect box{bounds.origin.x + (bounds.size.width - size.width) / 2,
                        bounds.origin.y + (bounds.size.height - size.height) / 2, size.width, size.height};
    context.drawText(text_, box, style);
}
