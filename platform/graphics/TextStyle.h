#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

#include <cstddef>
#include <optional>

namespace kit {

enum class TextAlignment { Left, Center, Right };

// How lines break and what happens to text that does not fit: the wrap modes break between words
// (WordWrap, Clip; a word longer than the line breaks between characters) or anywhere
// (CharWrap) and cut what does not fit; the Truncate modes wrap between words and mark the cut
// with an ellipsis on the last line shown (at its end, start or middle).
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// How a text is set: font, colour, alignment within the layout width, the number of lines
// (0: as many as needed) and the line break mode.
struct TextStyle {
    Font font = Font::systemFont(Font::kSystemFontSize);
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Left;
    int numberOfLines = 0;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
};

// Attributes over part of a text, as UTF-8 byte offsets [begin, end).
struct TextRun {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::optional<Color> color;
    std::optional<Font> font;
};

}  // namespace kit
