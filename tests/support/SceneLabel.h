#pragma once

#include "platform/graphics/TextStyle.h"
#include "platform/ui/View.h"

#include <string>

namespace zova::test {

// A plain text drawn in a view, vertically centred: the stand-in for a label in the test scenes
// until the platform has its own.
class SceneLabel : public kit::View {
public:
    SceneLabel(const kit::Rect& frame, std::string text, kit::TextStyle style);

    const std::string& text() const { return text_; }
    void setText(std::string text);

    kit::Size sizeThatFits(kit::Size size) const override;
    void draw(kit::GraphicsContext& context, const kit::Rect& rect) override;

private:
    std::string text_;
    kit::TextStyle style_;
};

}  // namespace zova::test
