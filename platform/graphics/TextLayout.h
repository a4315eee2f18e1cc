#pragma once

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"
#include "platform/graphics/TextStyle.h"

#include <memory>
#include <optional>
#include <span>
#include <string_view>

typedef struct _PangoLayout PangoLayout;

namespace kit {

// A text laid out with Pango: always plain text, never markup, so server texts show exactly as
// sent (invalid UTF-8 is shown as U+FFFD).
//
// `width` is the line width for wrapping, truncation and alignment; without one, lines break
// only at line breaks in the text. `maxHeight` limits the lines to those that fit (at least one).
// With style.numberOfLines == 1 the text is one line: it is truncated at the width in a Truncate
// mode, and otherwise keeps its natural width.
//
// Measures are exact (callers round them as they need) and in points, the same at any drawing
// scale. A layout belongs to the thread that made it (Pango's rule); make one per thread.
class TextLayout {
public:
    TextLayout(std::string_view text, const TextStyle& style, std::optional<double> width = std::nullopt,
               std::optional<double> maxHeight = std::nullopt, std::span<const TextRun> runs = {});
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    // The bounding box of the lines shown: the widest line by the total line height. Zero for
    // an empty text.
    Size size() const { return size_; }
    int lineCount() const { return lineCount_; }
    // Some of the text is not shown (ellipsized or lines cut).
    bool isTruncated() const { return truncated_; }
    // Where the glyphs of the lines shown put ink, relative to the layout box's top-left corner
    // (descenders and accents may reach past the box); the null rectangle when nothing shows.
    const Rect& inkRect() const { return inkRect_; }

    // Draws with the layout box's top-left corner at `origin`, in the style's colour (times the
    // context's alpha), with the context's blend mode.
    void draw(GraphicsContext& context, Point origin) const;

private:
    static Rect measureInk(PangoLayout* layout, int lineCount);

    struct LayoutDeleter {
        void operator()(PangoLayout* layout) const;
    };

    std::unique_ptr<PangoLayout, LayoutDeleter> layout_;
    Color color_;
    bool hasColorRuns_ = false;
    Size size_;
    int lineCount_ = 0;
    bool truncated_ = false;
    Rect inkRect_ = Rect::null();
    // Lines beyond this many are not drawn (0: all).
    int visibleLines_ = 0;
    // Shift of a one-line layout that Pango does not align (no wrap width), for the alignment.
    double alignOffset_ = 0;
};

}  // namespace kit
