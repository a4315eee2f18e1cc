#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/layers/Layer.h"

#include <string>

// The label of a pie slice: one line of text centred in the layer's bounds, in its font and
// colour, over a clear background. An empty text draws nothing.
class SliceLabelLayer : public kit::Layer {
public:
    SliceLabelLayer() = default;

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const kit::Font& font() const { return font_; }
    void setFont(const kit::Font& font);
    const kit::Color& foregroundColor() const { return foregroundColor_; }
    void setForegroundColor(const kit::Color& color);

    // The size the text takes in the font.
    static kit::Size textSize(const std::string& text, const kit::Font& font);

    void drawInContext(kit::GraphicsContext& context, const kit::Rect& dirty) override;

private:
    std::string text_;
    kit::Font font_ = kit::Font::systemFont(kit::Font::kSystemFontSize);
    kit::Color foregroundColor_ = kit::Color::white();
};
