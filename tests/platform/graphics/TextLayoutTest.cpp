/*
 * Checks how text is measured, wrapped, cut and drawn, against figures from a separately built
 * Pango, sums of whole-em ideographs, and the ink found in rendered bitmaps. The fixture loads the
 * app fonts before a suite's first test, because fonts are then looked up by name and the
 * reference borrows the library's font configuration. Two tables drive the measuring and
 * line-limit cases; the other tests build a layout, draw it where needed and reduce the bitmap to
 * a box of inked pixels. Layout figures are in points and ink boxes in pixels, so tests at scale 2
 * convert before comparing.
 */
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextMeasurer.h"

#include "tests/platform/graphics/GraphicsTestSupport.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kit {
namespace {

using test::colorNear;

// Pango on its own, for reference figures: a separate font map and context on the same fontconfig
// configuration, measuring in points without hinting. One for the whole program.
class PangoReference {
public:
    PangoReference() {
        test::useAppFonts();
        // The configuration comes from the font map the library uses on this thread, so a family
        // name resolves among the same fonts on both sides. The extra reference taken on it is
        // given back in the destructor.
        PangoFontMap* ours = pango_context_get_font_map(FontLibrary::shared().contextForCurrentThread());
        config_ = FcConfigReference(pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(ours)));
        // The FreeType kind of map is backed by fontconfig, which the PANGO_FC_FONT_MAP casts
        // depend on.
        map_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map_), config_);
        // At 72 dots per inch one point is one device unit, so the extents need no further
        // conversion.
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map_), 72);
        context_ = pango_font_map_create_context(map_);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        // Hinted metrics would round advances and line heights to whole units, and the comparisons
        // to 1e-6 need the fractions.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        // Pango rounds glyph positions by default, which would also lose the fractions summed
        // along a line.
        pango_context_set_round_glyph_positions(context_, FALSE);
        // The language influences which font Pango picks for Han characters, so it has to be fixed
        // for repeatable figures.
        pango_context_set_language(context_, pango_language_from_string("zh-cn"));
    }
    ~PangoReference() {
        g_object_unref(context_);
        // Shutting the map down drops its cached fonts while the configuration is still held. The
        // context goes before its map, and the configuration goes last.
        pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(map_));
        g_object_unref(map_);
        FcConfigDestroy(config_);
    }

    // Logical size of the text in "family,Zova Fallback" at `size` points, wrapped at `width`
    // (word then character) when given.
    Size measure(const std::string& text, const std::string& family, double size, double width = -1) const {
        PangoLayout* layout = pango_layout_new(context_);
        PangoFontDescription* description = pango_font_description_from_string("");
        pango_font_description_set_family(description, (family + ",Zova Fallback").c_str());
        // Pango counts in units of 1/1024, so size 16 is passed as 16384. An absolute size is in
        // device units and is not scaled by the resolution.
        pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);
        // With the default of -1 no width is set, and lines then break only at paragraph ends. A
        // width of 80 becomes 81920 Pango units.
        if (width > 0) {
            pango_layout_set_width(layout, static_cast<int>(std::lround(width * PANGO_SCALE)));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        }
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        PangoRectangle logical;
        // The logical box counts advances and line height rather than ink, which is what a
        // layout's size is compared with. The ink box is not asked for.
        pango_layout_get_extents(layout, nullptr, &logical);
        g_object_unref(layout);
        return {static_cast<double>(logical.width) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE};
    }

private:
    FcConfig* config_;
    PangoFontMap* map_;
    PangoContext* context_;
};

// The box of the pixels with ink, in pixels; null when nothing was drawn.
Rect inkBox(const Image& image, double minAlpha = 0.1) {
    Rect box = Rect::null();
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            // The threshold drops faint antialiased fringes; a higher one gives a tighter box.
            if (image.pixel(x, y).a >= minAlpha) {
                // Each pixel counts as a unit square, so the box ends one past the last inked
                // pixel: ink at (3, 2) and (5, 4) gives a maxX of 6 and a maxY of 5.
                box = box.unionWith({static_cast<double>(x), static_cast<double>(y), 1, 1});
            }
        }
    }
    return box;
}

// Shared helpers for the layout tests. The parameterised suites derive from it, so they get the
// same font set-up.
class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::useAppFonts(); }

    // value() throws when the name finds no font, so a missing font fails the test instead of
    // measuring with another face.
    static Font lanting(double size) { return Font::named("FZLanTingHei-L-GBK", size).value(); }

    // By default the line count is 0, which sets no limit, and the mode is word wrap.
    static TextStyle style(const Font& font, int lines = 0, LineBreakMode mode = LineBreakMode::WordWrap) {
        TextStyle s;
        s.font = font;
        s.numberOfLines = lines;
        s.lineBreakMode = mode;
        return s;
    }

    // Built on the first call and kept until the program exits, so the cost of a second font map
    // is paid once.
    static const PangoReference& pango() {
        static const PangoReference reference;
        return reference;
    }
};

// One row of the measuring table. The name becomes part of the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct MeasureCase {
    const char* name;
    const char* text;
    const char* family;
    double size;
    double width;  // wrap width, or -1
};

class TextMeasureTest : public TextLayoutTest, public ::testing::WithParamInterface<MeasureCase> {};

// Measures the same text through the library and through bare Pango, so the expected figures
// follow the installed fonts instead of being written down here.
TEST_P(TextMeasureTest, MatchesPangosOwnFigures) {
    const MeasureCase& c = GetParam();
    const std::optional<Font> font = Font::named(c.family, c.size);
    ASSERT_TRUE(font);
    const Size expected = pango().measure(c.text, c.family, c.size, c.width);
    // A row without a wrap width gets 1e300, too wide for a line to reach. The height is unbounded
    // in both cases.
    const Size measured = TextMeasurer::boundingSize(c.text, *font, {c.width > 0 ? c.width : 1e300, 1e300});
    EXPECT_NEAR(measured.width, expected.width, 1e-6);
    EXPECT_NEAR(measured.height, expected.height, 1e-6);
    // Rounded sizes are compared without tolerance: an expected width of 63.2 has to come out as
    // 64.
    EXPECT_EQ(measured.roundedUp(), Size(std::ceil(expected.width), std::ceil(expected.height)));
}

// The rows cover single lines in several scripts, a paragraph break, and wrapping. The last one
// has no space to break at, so it exercises the fallback to breaking between characters.
INSTANTIATE_TEST_SUITE_P(
    Table, TextMeasureTest,
    ::testing::Values(MeasureCase{"chinese_line", "客户管理", "FZLanTingHei-L-GBK", 16, -1},
                      MeasureCase{"latin_line", "Hello, world", "Helvetica Neue", 12, -1},
                      MeasureCase{"digits_condensed", "-12.5%", "DINCond-Light", 22, -1},
                      MeasureCase{"mixed_line", "效果控 2024-05-01", "Zova System", 14, -1},
                      MeasureCase{"two_paragraphs", "第一行\nsecond line", "Zova System", 14, -1},
                      MeasureCase{"chinese_wrapped", "请输入您的真实资料用于认证", "FZLanTingHei-L-GBK", 16, 100},
                      MeasureCase{"latin_wrapped", "The quick brown fox jumps over the lazy dog", "Helvetica Neue",
                                  12, 80},
                      MeasureCase{"long_word_breaks_inside", "Supercalifragilistic", "Helvetica Neue", 12, 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayoutTest, ChineseSetsOneEmPerCharacterAndWrapsByCharacters) {
    // Noto Sans CJK's ideographs are one em wide: the mapping really reaches it.
    EXPECT_NEAR(TextMeasurer::lineSize("客户管理", lanting(16)).width, 64, 1e-6);
    const TextLayout wrapped("一二三四五六七八九十", style(lanting(16)), 50.0);
    EXPECT_EQ(wrapped.lineCount(), 4);  // three ideographs (48 points) fit in 50
    // The size reports the widest line, 3 x 16 = 48, and not the 50 points offered. The ten
    // characters fall into lines of 3, 3, 3 and 1.
    EXPECT_NEAR(wrapped.size().width, 48, 1e-6);
    EXPECT_FALSE(wrapped.isTruncated());
}

TEST_F(TextLayoutTest, DrawsTheSameLayoutAtEveryScale) {
    // Measured once in points, drawn on a 1x and a 2x bitmap: the ink lands in the same place.
    const TextLayout layout("Sales 销售 2024", style(Font::systemFont(13)));
    Rect inkInPoints[2];
    for (int scale = 1; scale <= 2; ++scale) {
        BitmapContext bitmap(Size{120, 30}, scale);
        layout.draw(bitmap.context(), {4, 4});
        // A threshold of one half keeps soft edges, which differ between the two scales, from
        // widening either box.
        const Rect ink = inkBox(*bitmap.makeImage(), 0.5);
        ASSERT_FALSE(ink.isNull());
        // Dividing by the scale brings both boxes to points: a right edge at pixel 180 on the 2x
        // bitmap is 90.
        inkInPoints[scale - 1] = AffineTransform::scale(1.0 / scale, 1.0 / scale).apply(ink);
    }
    // The edges found at 1x fall on whole points, so the two boxes can differ by up to a point
    // without the text having moved.
    EXPECT_NEAR(inkInPoints[0].minX(), inkInPoints[1].minX(), 1);
    EXPECT_NEAR(inkInPoints[0].maxX(), inkInPoints[1].maxX(), 1);
    EXPECT_NEAR(inkInPoints[0].maxY(), inkInPoints[1].maxY(), 1);
    // The text starts at x = 4; the extra half point is one pixel at scale 2.
    EXPECT_LE(inkInPoints[1].maxX(), 4 + layout.size().width + 0.5);
}

// One row of the limits table: a line limit where 0 means none, a break mode, and an optional
// height counted in lines, followed by the line count and truncation flag expected.
struct LimitCase {
    const char* name;
    int numberOfLines;
    LineBreakMode mode;
    std::optional<double> maxHeightInLines;
    int lines;
    bool truncated;
};

class TextLimitTest : public TextLayoutTest, public ::testing::WithParamInterface<LimitCase> {};

// Runs one text of four natural lines under each limit and checks the count, the flag and the size
// together.
TEST_P(TextLimitTest, LinesShownAndTruncation) {
    const LimitCase& c = GetParam();
    const Font font = lanting(16);
    // Heights are scaled from a measured line, so the table holds whatever line height the font
    // has.
    const double lineHeight = TextMeasurer::lineSize("一", font).height;
    std::optional<double> maxHeight;
    if (c.maxHeightInLines) {
        maxHeight = *c.maxHeightInLines * lineHeight;
    }
    // Ten ideographs in 50 points: four lines of up to three when nothing limits them.
    const TextLayout layout("一二三四五六七八九十", style(font, c.numberOfLines, c.mode), 50.0, maxHeight);
    EXPECT_EQ(layout.lineCount(), c.lines);
    EXPECT_EQ(layout.isTruncated(), c.truncated);
    // The height covers the lines shown and no hidden ones. A limit of 2.5 lines therefore gives
    // exactly 2 line heights.
    EXPECT_NEAR(layout.size().height, c.lines * lineHeight, 1e-6);
    EXPECT_LE(layout.size().width, 50);
}

// Only whole lines count towards a height, but at least one is kept even when 0.3 of a line is
// allowed. The flag reports hidden text in word-wrap mode too, as the two_lines_cut row shows.
INSTANTIATE_TEST_SUITE_P(
    Table, TextLimitTest,
    ::testing::Values(LimitCase{"unlimited", 0, LineBreakMode::TruncateTail, std::nullopt, 4, false},
                      LimitCase{"two_lines_truncated", 2, LineBreakMode::TruncateTail, std::nullopt, 2, true},
                      LimitCase{"two_lines_cut", 2, LineBreakMode::WordWrap, std::nullopt, 2, true},
                      LimitCase{"one_line_truncated", 1, LineBreakMode::TruncateTail, std::nullopt, 1, true},
                      LimitCase{"height_for_two_and_a_half", 0, LineBreakMode::TruncateTail, 2.5, 2, true},
                      LimitCase{"height_below_one_line_keeps_one", 0, LineBreakMode::TruncateTail, 0.3, 1, true},
                      LimitCase{"enough_lines_allowed", 5, LineBreakMode::TruncateTail, std::nullopt, 4, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayoutTest, OneLineShowsTheFirstParagraphAndSaysWhenMoreIsHidden) {
    const TextStyle oneLine = style(lanting(16), 1, LineBreakMode::TruncateTail);
    const TextLayout cut("一二\n三四", oneLine, 50.0);
    EXPECT_EQ(cut.lineCount(), 1);
    // Two ideographs of 16 points: the hidden second paragraph sets the flag but adds nothing to
    // the width.
    EXPECT_NEAR(cut.size().width, 32, 1e-6);
    EXPECT_TRUE(cut.isTruncated());
    // A final line break hides no characters, so it does not count as truncation.
    const TextLayout trailingBreak("一二\n", oneLine, 50.0);
    EXPECT_FALSE(trailingBreak.isTruncated());
    // Without a width nothing is truncated: the line keeps its natural width.
    const TextLayout natural("一二三四五六七八九十", oneLine);
    EXPECT_NEAR(natural.size().width, 160, 1e-6);
    EXPECT_FALSE(natural.isTruncated());
}

TEST_F(TextLayoutTest, MeasurerOptionsSelectOneLineOrTruncatedLines) {
    const Font font = lanting(16);
    const std::string text = "一二三四五六七八九十";
    // Without the line fragment option the width of 50 is ignored and the text stays on one line,
    // 10 x 16 = 160 points. Its height serves as the line height below.
    const Size oneLine = TextMeasurer::boundingSize(text, font, {50, 1e300}, {.usesLineFragmentOrigin = false});
    EXPECT_NEAR(oneLine.width, 160, 1e-6);
    const double lineHeight = oneLine.height;
    // The default options wrap to the width but let the text run past the two lines of height
    // given; adding truncation to the same box is what brings it down to two.
    const Size free = TextMeasurer::boundingSize(text, font, {50, lineHeight * 2});
    EXPECT_NEAR(free.height, 4 * lineHeight, 1e-6);  // the height does not limit without truncation
    const Size limited = TextMeasurer::boundingSize(text, font, {50, lineHeight * 2},
                                                    {.usesLineFragmentOrigin = true, .truncatesLastVisibleLine = true});
    EXPECT_NEAR(limited.height, 2 * lineHeight, 1e-6);
    // Width within a height: one line, as wide as the text.
    EXPECT_NEAR(TextMeasurer::boundingSize(text, font, {1e300, 20}).width, 160, 1e-6);
}

TEST_F(TextLayoutTest, TextIsNeverReadAsMarkup) {
    const Font font = Font::systemFont(14);
    const std::string markup = "<b>粗</b>&amp;";
    const Size literal = TextMeasurer::lineSize(markup, font);
    EXPECT_NEAR(literal.width, pango().measure(markup, std::string(Font::kSystemFamily), 14).width, 1e-6);
    // Parsed as markup, the string would show only a bold 粗 and an ampersand. Being more than
    // twice as wide as those two characters shows that the tags are set as text.
    EXPECT_GT(literal.width, TextMeasurer::lineSize("粗&", font).width * 2);
}

TEST_F(TextLayoutTest, EmptyAndMalformedTexts) {
    const Font font = Font::systemFont(14);
    const TextLayout empty("", style(font));
    // Bare Pango gives even an empty text the height of one line; the layout reports no size and
    // no lines instead.
    EXPECT_EQ(empty.size(), Size(0, 0));
    EXPECT_EQ(empty.lineCount(), 0);
    // The bytes 0xff and 0xfe never occur in valid UTF-8. The zero byte is appended as a character
    // because a zero inside a literal would end the string there.
    const std::string broken = std::string("ab\xff\xfe") + '\0' + "cd";
    const TextLayout layout(broken, style(font));
    EXPECT_EQ(layout.lineCount(), 1);
    // Stopping at the first bad byte would leave just "ab", so a width above that of "abcd" shows
    // the text was not cut there and the bad bytes take up room.
    EXPECT_GT(layout.size().width, TextMeasurer::lineSize("abcd", font).width);
    BitmapContext bitmap(Size{100, 20}, 1);
    layout.draw(bitmap.context(), {0, 0});
    EXPECT_TRUE(bitmap.context().isValid());
}

TEST_F(TextLayoutTest, DrawsInsideItsBoxInItsColourAtScaleTwo) {
    BitmapContext bitmap(Size{100, 30}, 2);
    TextStyle s = style(lanting(16));
    s.color = Color::red();
    const TextLayout layout("国国", s);
    layout.draw(bitmap.context(), {10, 5});
    const ImagePtr image = bitmap.makeImage();
    const Rect ink = inkBox(*image);
    ASSERT_FALSE(ink.isNull());
    const Rect box = Rect(Point{10, 5}, layout.size());
    // Ink is in pixels at scale 2, so it is halved before being compared with the box in points.
    EXPECT_GE(ink.minX() / 2, box.minX());
    EXPECT_LE(ink.maxX() / 2, box.maxX());
    EXPECT_GE(ink.minY() / 2, box.minY());
    EXPECT_LE(ink.maxY() / 2, box.maxY());
    EXPECT_GT(ink.width() / 2, 24);  // two ideographs' worth of ink
    // Solid strokes are exactly the colour.
    bool solidRed = false;
    // Edge pixels blend with the background, so the search goes on until one pixel inside a stroke
    // matches, then both loops stop.
    for (int x = static_cast<int>(ink.minX()); x < ink.maxX() && !solidRed; ++x) {
        for (int y = static_cast<int>(ink.minY()); y < ink.maxY() && !solidRed; ++y) {
            solidRed = colorNear(image->pixel(x, y), Color::red());
        }
    }
    EXPECT_TRUE(solidRed);
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesWithinTheWidth) {
    for (const TextAlignment alignment : {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right}) {
        for (const int lines : {0, 1}) {  // wrapped by Pango, or one line aligned by hand
            BitmapContext bitmap(Size{100, 20}, 1);
            TextStyle s = style(lanting(16), lines, LineBreakMode::Clip);
            s.alignment = alignment;
            TextLayout("国", s, 100.0).draw(bitmap.context(), {0, 0});
            const Rect ink = inkBox(*bitmap.makeImage());
            ASSERT_FALSE(ink.isNull());
            // The ideograph is 16 points wide in a width of 100, so its middle is at 8, at 50, or
            // at 100 - 8 = 92.
            const double expectedMid = alignment == TextAlignment::Left ? 8 : alignment == TextAlignment::Center ? 50 : 92;
            // The tolerance is there because a glyph's ink need not sit exactly in the middle of
            // its em.
            EXPECT_NEAR(ink.midX(), expectedMid, 3) << static_cast<int>(alignment) << " lines " << lines;
        }
    }
}

TEST_F(TextLayoutTest, CutLinesAreNotDrawn) {
    BitmapContext bitmap(Size{50, 100}, 1);
    const TextLayout layout("一二三四五六七八九十", style(lanting(16), 2, LineBreakMode::WordWrap), 50.0);
    layout.draw(bitmap.context(), {0, 0});
    const Rect ink = inkBox(*bitmap.makeImage());
    ASSERT_FALSE(ink.isNull());
    // The bitmap is 100 points high, leaving room below the two lines shown, so ink from a hidden
    // line would push the box past the layout's height.
    EXPECT_LE(ink.maxY(), layout.size().height);
}

TEST_F(TextLayoutTest, ContextDrawsTextIntoARect) {
    const double lineHeight = TextMeasurer::lineSize("国", lanting(16)).height;
    // Six ideographs (96 points) on one line, truncated to a 50-point rect.
    BitmapContext truncated(Size{120, 30}, 1);
    truncated.context().drawText("国国国国国国", {10, 5, 50, 20}, style(lanting(16), 1, LineBreakMode::TruncateTail));
    const Rect truncatedInk = inkBox(*truncated.makeImage());
    ASSERT_FALSE(truncatedInk.isNull());
    EXPECT_GE(truncatedInk.minX(), 10);
    // The rect starts at 10 and is 50 wide, so its right edge is at 60; the bitmap goes on to 120
    // and would show any overflow.
    EXPECT_LE(truncatedInk.maxX(), 60);

    // Wrapped text keeps to the lines that fit the rect's height: one line here.
    BitmapContext wrapped(Size{60, 80}, 1);
    // One line height plus a point leaves no room for a second line, though the style itself sets
    // no line limit.
    wrapped.context().drawText("国国国国国国", {0, 0, 50, lineHeight + 1}, style(lanting(16)));
    const Rect wrappedInk = inkBox(*wrapped.makeImage());
    ASSERT_FALSE(wrappedInk.isNull());
    EXPECT_LE(wrappedInk.maxY(), lineHeight);
}

TEST_F(TextLayoutTest, ColourRunsAndGlobalAlpha) {
    BitmapContext bitmap(Size{80, 40}, 1);
    TextStyle s = style(lanting(32));
    s.color = Color::red();
    const std::string text = "国国";  // two characters of three bytes each
    // Run positions are byte offsets, not characters: bytes 3 to 6 are the second ideograph, and
    // the first keeps the style's red.
    const TextRun blue{3, 6, Color::blue(), std::nullopt};
    // The span only points at the local run, which stays alive until after the drawing.
    const TextLayout layout(text, s, std::nullopt, std::nullopt, std::span(&blue, 1));
    bitmap.context().setAlpha(0.5);
    layout.draw(bitmap.context(), {0, 0});
    const ImagePtr image = bitmap.makeImage();
    double maxAlpha = 0;
    bool redLeft = false;
    bool blueRight = false;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            const Color c = image->pixel(x, y);
            maxAlpha = std::max(maxAlpha, c.a);
            if (c.a > 0.3) {
                // At size 32 the first ideograph fills columns 0 to 31 and the second starts at
                // 32. Red above 0.9 at half alpha means pixel() returns colour that is not
                // multiplied by alpha.
                redLeft = redLeft || (x < 32 && c.r > 0.9 && c.b < 0.1);
                blueRight = blueRight || (x >= 32 && c.b > 0.9 && c.r < 0.1);
            }
        }
    }
    EXPECT_TRUE(redLeft);
    EXPECT_TRUE(blueRight);
    // A fully covered pixel is opaque before the global alpha, so the strongest one ends at 1 x
    // 0.5.
    EXPECT_NEAR(maxAlpha, 0.5, 0.01);
}

}  // namespace
}  // namespace kit
