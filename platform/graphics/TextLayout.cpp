/*
 * Lays text out with Pango once, in the constructor, and draws the stored result any number of
 * times. The constructor sets text, fonts and run attributes first, because they decide the
 * widths, then wrapping and truncation, and only then measures lines to settle the size, the ink
 * box and how many lines to show. Where Pango cannot cut or align the text itself, visibleLines_
 * and alignOffset_ record the correction, and draw applies them.
 */
#include "platform/graphics/TextLayout.h"

#include "platform/graphics/FontLibrary.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace kit {

namespace {

// Widths and heights at or beyond this are "unbounded" (callers pass the largest double).
constexpr double kUnbounded = 1e6;

// A missing, non-finite, zero or negative value also means no limit. The upper bound keeps toPango
// within int, as 1e6 points is about 1.02e9 Pango units.
bool isBounded(const std::optional<double>& value) {
    return value && std::isfinite(*value) && *value > 0 && *value < kUnbounded;
}

int toPango(double points) {
    return static_cast<int>(std::lround(points * PANGO_SCALE));
}

double fromPango(int units) {
    return static_cast<double>(units) / PANGO_SCALE;
}

// Maps 0 to 1 onto Pango's 16-bit range, so 0.5 gives 32768. NaN is replaced first, because clamp
// would let it through to lround.
guint16 toColorComponent(double v) {
    return static_cast<guint16>(std::lround(std::clamp(std::isnan(v) ? 0.0 : v, 0.0, 1.0) * 65535));
}

bool isTruncating(LineBreakMode mode) {
    return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateTail ||
           mode == LineBreakMode::TruncateMiddle;
}

PangoEllipsizeMode ellipsizeFor(LineBreakMode mode) {
    switch (mode) {
        case LineBreakMode::TruncateHead: return PANGO_ELLIPSIZE_START;
        case LineBreakMode::TruncateMiddle: return PANGO_ELLIPSIZE_MIDDLE;
        case LineBreakMode::TruncateTail: return PANGO_ELLIPSIZE_END;
        default: return PANGO_ELLIPSIZE_NONE;
    }
}

struct LineMetrics {
    int width;
    int bottom;
};

// Results are in Pango units, with each bottom measured from the top of the layout, so the last
// bottom is the total height. They go stale when the layout's settings change.
std::vector<LineMetrics> measureLines(PangoLayout* layout) {
    std::vector<LineMetrics> lines;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        lines.push_back({logical.width, logical.y + logical.height});
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return lines;
}

// Whether text other than line breaks follows the given line (Pango drops what a height limit
// leaves out without always marking it as ellipsized).
bool hasTextAfterLine(PangoLayout* layout, std::size_t lineIndex) {
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, static_cast<int>(lineIndex));
    if (line == nullptr) {
        return false;
    }
    const std::string_view text = pango_layout_get_text(layout);
    // Line positions are byte offsets into the layout's UTF-8 text, matching the string view.
    const std::size_t end = static_cast<std::size_t>(line->start_index + line->length);
    if (end >= text.size()) {
        return false;
    }
    // Trailing line breaks alone do not count, so "abc" followed by a newline has nothing after
    // its first line.
    return text.substr(end).find_first_not_of("\r\n") != std::string_view::npos;
}

void addRunAttributes(PangoAttrList* attributes, std::span<const TextRun> runs, std::size_t length,
                      bool& hasColorRuns) {
    for (const TextRun& run : runs) {
        // Runs are cut to the text: with length 5, a run from 3 to 9 covers 3 to 5, and one
        // starting at 5 is skipped.
        const std::size_t begin = std::min(run.begin, length);
        const std::size_t end = std::min(run.end, length);
        if (begin >= end) {
            continue;
        }
        auto place = [&](PangoAttribute* attribute) {
            attribute->start_index = static_cast<guint>(begin);
            attribute->end_index = static_cast<guint>(end);
            // The list takes ownership of the attribute, so it is not freed here.
            pango_attr_list_insert(attributes, attribute);
        };
        if (run.color) {
            const Color& c = *run.color;
            place(pango_attr_foreground_new(toColorComponent(c.r), toColorComponent(c.g), toColorComponent(c.b)));
            // Pango reads an alpha of 0 as "unset"; the faintest alpha stands in for clear.
            place(pango_attr_foreground_alpha_new(std::max<guint16>(toColorComponent(c.a), 1)));
            hasColorRuns = true;
        }
        if (run.font) {
            PangoFontDescription* description = FontLibrary::createDescription(*run.font);
            place(pango_attr_font_desc_new(description));
            // The attribute holds its own copy of the description.
            pango_font_description_free(description);
        }
    }
}

}  // namespace

void TextLayout::LayoutDeleter::operator()(PangoLayout* layout) const {
    g_object_unref(layout);
}

TextLayout::TextLayout(std::string_view text, const TextStyle& style, std::optional<double> width,
                       std::optional<double> maxHeight, std::span<const TextRun> runs)
    : color_(style.color) {
    layout_.reset(pango_layout_new(FontLibrary::shared().contextForCurrentThread()));
    PangoLayout* layout = layout_.get();

    // Plain text only: set_text never interprets markup. Invalid UTF-8 (and NUL) becomes U+FFFD.
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    const std::size_t length = std::strlen(valid);
    pango_layout_set_text(layout, valid, static_cast<int>(length));
    g_free(valid);

    PangoFontDescription* description = FontLibrary::createDescription(style.font);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);

    if (!runs.empty()) {
        PangoAttrList* attributes = pango_attr_list_new();
        addRunAttributes(attributes, runs, length, hasColorRuns_);
        pango_layout_set_attributes(layout, attributes);
        // The layout keeps its own reference to the list.
        pango_attr_list_unref(attributes);
    }

    switch (style.alignment) {
        case TextAlignment::Left: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
        case TextAlignment::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
        case TextAlignment::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
    }

    // Pango gives even an empty layout one line as tall as the font, so measuring it would not
    // yield a zero size.
    if (length == 0) {
        return;  // nothing to show: zero size, no lines
    }

    const bool bounded = isBounded(width);
    const bool truncating = isTruncating(style.lineBreakMode);
    const bool singleLine = style.numberOfLines == 1;
    // Pango aligns within the wrap width; a one-line layout without one is aligned by hand.
    bool alignByHand = false;
    if (singleLine) {
        if (bounded && truncating) {
            pango_layout_set_width(layout, toPango(*width));
            pango_layout_set_ellipsize(layout, ellipsizeFor(style.lineBreakMode));
            pango_layout_set_height(layout, 0);  // one line for the whole text
        } else {
            alignByHand = bounded;
        }
    } else if (bounded) {
        pango_layout_set_width(layout, toPango(*width));
        pango_layout_set_wrap(layout, style.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR
                                                                                     : PANGO_WRAP_WORD_CHAR);
    }

    std::vector<LineMetrics> lines = measureLines(layout);
    std::size_t visible = lines.size();
    if (style.numberOfLines > 0) {
        visible = std::min(visible, static_cast<std::size_t>(style.numberOfLines));
    }
    if (isBounded(maxHeight)) {
        const int limit = toPango(*maxHeight);
        std::size_t fit = 0;
        // The one unit of slack, 1/1024 of a point, absorbs rounding. With bottoms at 20, 40 and
        // 60 points and a limit of 50, two lines fit.
        while (fit < lines.size() && lines[fit].bottom <= limit + 1) {
            ++fit;
        }
        // At least one line is kept, even when it is taller than the limit.
        visible = std::min(visible, std::max<std::size_t>(fit, 1));
    }
    if (visible < lines.size()) {
        truncated_ = true;
        if (truncating && bounded && !singleLine) {
            // Let Pango end the last line shown with an ellipsis.
            pango_layout_set_ellipsize(layout, ellipsizeFor(style.lineBreakMode));
            pango_layout_set_height(layout, lines[visible - 1].bottom);
            // Ellipsizing changes the line count and widths, so the earlier measurements no longer
            // hold.
            lines = measureLines(layout);
        }
        // When Pango has already dropped the surplus lines, visibleLines_ stays 0 and draw shows
        // the whole layout. Otherwise draw has to stop after this many.
        if (visible < lines.size()) {
            visibleLines_ = static_cast<int>(visible);
        }
        lines.resize(std::min(visible, lines.size()));
    }
    // The last index is valid because at least one line always remains here. Both extra tests
    // matter for a single ellipsized line, which never enters the branch above.
    truncated_ = truncated_ || pango_layout_is_ellipsized(layout) || hasTextAfterLine(layout, lines.size() - 1);

    int widest = 0;
    for (const LineMetrics& line : lines) {
        widest = std::max(widest, line.width);
    }
    lineCount_ = static_cast<int>(lines.size());
    size_ = {fromPango(widest), fromPango(lines.back().bottom)};

    if (alignByHand) {
        // In a width of 100, text 60 wide moves by 20 when centred and 40 when right-aligned. Text
        // wider than the space gives a negative offset, so it overhangs on the left.
        const double spare = *width - size_.width;
        alignOffset_ = style.alignment == TextAlignment::Center  ? spare / 2
                       : style.alignment == TextAlignment::Right ? spare
                                                                 : 0;
    }
    // Ink is measured in layout coordinates, so it needs the same shift that draw applies. A null
    // box stays null.
    inkRect_ = measureInk(layout, lineCount_).offsetBy(alignOffset_, 0);
}

Rect TextLayout::measureInk(PangoLayout* layout, int lineCount) {
    Rect ink = Rect::null();
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int index = 0;
    do {
        PangoRectangle line;
        pango_layout_iter_get_line_extents(iter, &line, nullptr);
        // Lines without ink, such as those holding only spaces, are left out so that they do not
        // stretch the box.
        if (line.width > 0 && line.height > 0) {
            ink = ink.unionWith({fromPango(line.x), fromPango(line.y), fromPango(line.width), fromPango(line.height)});
        }
    } while (++index < lineCount && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return ink;
}

TextLayout::~TextLayout() = default;
// A move empties layout_ but leaves the plain counts behind, which is why draw tests the pointer
// as well as lineCount_.
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

void TextLayout::draw(GraphicsContext& context, Point origin) const {
    const double alpha = context.alpha();
    if (context.isSuspended() || alpha <= 0 || lineCount_ == 0 || !layout_) {
        return;
    }
    cairo_t* cr = context.cairo();
    PangoLayout* layout = layout_.get();
    cairo_save(cr);
    // Runs with their own colours carry their own alpha; the context's alpha then applies to the
    // whole text at once.
    const bool group = hasColorRuns_ && alpha < 1;
    if (group) {
        cairo_push_group(cr);
    }
    // Inside a group the context's alpha is left out here, or it would apply twice to text in the
    // base colour.
    const double a = std::clamp(color_.a, 0.0, 1.0) * (group ? 1.0 : alpha);
    cairo_set_source_rgba(cr, std::clamp(color_.r, 0.0, 1.0), std::clamp(color_.g, 0.0, 1.0),
                          std::clamp(color_.b, 0.0, 1.0), a);
    const double x = origin.x + alignOffset_;
    // Zero means that no line has to be held back.
    if (visibleLines_ == 0) {
        cairo_move_to(cr, x, origin.y);
        pango_cairo_show_layout(cr, layout);
    } else {
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        int index = 0;
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            const int baseline = pango_layout_iter_get_baseline(iter);
            // Showing a single line starts from its baseline, whereas showing a layout starts from
            // its top left corner. The line's logical x carries Pango's own alignment.
            cairo_move_to(cr, x + fromPango(logical.x), origin.y + fromPango(baseline));
            pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
        } while (++index < visibleLines_ && pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
    }
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    // Also discards the source colour, or group, set above.
    cairo_restore(cr);
}

}  // namespace kit
