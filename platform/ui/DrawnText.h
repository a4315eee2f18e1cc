#pragma once

#include "platform/graphics/Rect.h"

#include <string>

namespace kit {

// A text as a view draws it, for what reads the screen as a person would (the automation driver):
// where its glyphs put ink and what the view lets show of them, both in the view's own
// coordinates, and whether the view shortened it itself.
struct DrawnText {
    std::string text;
    // The ink of the glyphs laid out, before any clipping; null when nothing shows.
    Rect ink = Rect::null();
    // The area the view draws the text within (its bounds, a field's text area): ink outside it
    // is cut away.
    Rect area = Rect::null();
    // Part of the text is left out (lines beyond those that fit, the end of a line).
    bool shortened = false;
    // ...and an ellipsis marks where, as the view's line break mode asks.
    bool ellipsized = false;
};

}  // namespace kit
