/*
 * Checks how font names map to installed families and which font file Pango ends up drawing with.
 * The helpers lay out a short text and read the file and face index from the Fontconfig pattern of
 * its first run, so the tests see the outcome of fallback and not just the requested name. The
 * expected files are particular Noto, Roboto and DejaVu fonts, so the results depend on those
 * being available. The last test compares text measured before and after a font is prepared.
 */
#include "platform/graphics/Font.h"
#include "platform/graphics/FontLibrary.h"
#include "platform/graphics/TextLayout.h"

#include "tests/platform/graphics/GraphicsTestSupport.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace kit {
namespace {

class FontTest : public ::testing::Test {
protected:
    // Static and inherited, so gtest runs it once for each suite built on this fixture, before
    // that suite's first test.
    static void SetUpTestSuite() { test::useAppFonts(); }
};

struct MappingCase {
    const char* family;
    const char* resolved;  // "" when not available
};

// Uses WithParamInterface because FontTest already derives from testing::Test; TestWithParam would
// bring in a second copy of that base.
class FontMappingTest : public FontTest, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(FontMappingTest, FamiliesResolveThroughOurConfiguration) {
    const MappingCase& c = GetParam();
    EXPECT_EQ(FontLibrary::shared().resolvedFamily(c.family), c.resolved);
    // Both lookups must agree: a family that resolves to "" gives no font. The conversion to
    // std::string makes this compare characters, where two plain pointers would compare addresses.
    EXPECT_EQ(Font::named(c.family, 16).has_value(), std::string(c.resolved) != "");
}

INSTANTIATE_TEST_SUITE_P(Table, FontMappingTest,
                         ::testing::Values(MappingCase{"FZLanTingHei-L-GBK", "Noto Sans CJK SC"},
                                           MappingCase{"DINCond-Light", "Roboto Condensed Light"},
                                           MappingCase{"Folio BdCn BT", "DejaVu Sans Condensed"},
                                           MappingCase{"Helvetica Neue", "DejaVu Sans"},
                                           MappingCase{"Zova System", "Noto Sans CJK SC"},
                                           MappingCase{"dejavu sans", "DejaVu Sans"},
                                           // Spelled so on purpose: it matches no font.
                                           MappingCase{"Helvetiac Neue", ""},
                                           MappingCase{"No Such Family", ""},
                                           MappingCase{"", ""}));

TEST_F(FontTest, NamedFontsKeepNameSizeAndWeight) {
    const auto font = Font::named("FZLanTingHei-L-GBK", 16);
    ASSERT_TRUE(font);
    // The font keeps the name it was asked for, not the family it resolves to, which the table
    // above gives as "Noto Sans CJK SC".
    EXPECT_EQ(font->familyName(), "FZLanTingHei-L-GBK");
    EXPECT_EQ(font->pointSize(), 16);
    EXPECT_FALSE(font->isBold());
    EXPECT_EQ(font->withSize(12).pointSize(), 12);
    EXPECT_TRUE(Font::boldSystemFont(10).isBold());
    EXPECT_EQ(Font::systemFont(13).familyName(), Font::kSystemFamily);
    // A negative size is raised to 0.
    EXPECT_EQ(Font::systemFont(-4).pointSize(), 0);
}

// The font file and its face index within the file that Pango draws the first character of
// `text` with, in the families of `description`.
std::pair<std::string, int> faceDrawing(const PangoFontDescription* description, const char* text) {
    // The layout is owned here and released at the end. The line, run, pattern and file name below
    // are only borrowed, so what is needed is copied into face before the release.
    PangoLayout* layout = pango_layout_new(FontLibrary::shared().contextForCurrentThread());
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, text, -1);
    // These values remain if the text gives no run or the pattern lacks a property, so a failed
    // lookup matches no real file.
    std::pair<std::string, int> face{"", -1};
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    // A change of font starts a new run, so for the left-to-right texts used here the first run
    // holds the first character.
    if (line != nullptr && line->runs != nullptr) {
        const auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
        FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(run->item->analysis.font));
        FcChar8* name = nullptr;
        if (FcPatternGetString(pattern, FC_FILE, 0, &name) == FcResultMatch) {
            face.first = reinterpret_cast<const char*>(name);
        }
        FcPatternGetInteger(pattern, FC_INDEX, 0, &face.second);
    }
    g_object_unref(layout);
    return face;
}

// The font file Pango draws the first character of `text` with.
std::string fileDrawing(const Font& font, const char* text) {
    PangoFontDescription* description = FontLibrary::createDescription(font);
    std::string file = faceDrawing(description, text).first;
    pango_font_description_free(description);
    return file;
}

struct FileCase {
    const char* name;
    const char* family;  // nullptr: the system font
    // Looked at only when family is null. The Folio row leaves it false and still expects a bold
    // file, because there the weight comes from the mapping.
    bool bold;
    const char* text;
    // Compared as a suffix, so the directory the fonts are installed in does not matter.
    const char* file;  // the end of the font file's path
};

class FontFileTest : public FontTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FontFileTest, TextIsDrawnWithTheMappedFontFile) {
    const FileCase& c = GetParam();
    std::optional<Font> font = c.family ? Font::named(c.family, 16)
                                        : (c.bold ? Font::boldSystemFont(16) : Font::systemFont(16));
    ASSERT_TRUE(font);
    const std::string file = fileDrawing(*font, c.text);
    EXPECT_TRUE(file.ends_with(c.file)) << file;
}

// The first field becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, FontFileTest,
    ::testing::Values(
        FileCase{"lanting_chinese", "FZLanTingHei-L-GBK", false, "客户", "NotoSansCJK-Regular.ttc"},
        FileCase{"din_digits", "DINCond-Light", false, "2024", "RobotoCondensed-Light.ttf"},
        FileCase{"din_chinese_falls_back_to_cjk", "DINCond-Light", false, "万", "NotoSansCJK-Regular.ttc"},
        FileCase{"folio_is_bold_condensed", "Folio BdCn BT", false, "ABC", "DejaVuSansCondensed-Bold.ttf"},
        FileCase{"helvetica_neue", "Helvetica Neue", false, "12", "DejaVuSans.ttf"},
        FileCase{"system_latin", nullptr, false, "Hello", "NotoSansCJK-Regular.ttc"},
        FileCase{"bold_system_chinese", nullptr, true, "中", "NotoSansCJK-Bold.ttc"}),
    [](const auto& info) { return std::string(info.param.name); });

// Pango measures a font against a sample sentence of the text's language (Chinese) set in the
// font's own family alone, without our fallbacks: the Chinese in it must come from the face that
// the system font uses, not from another face of the same collection, which would be loaded
// besides.
TEST_F(FontTest, ChineseInAFamilyWithoutItFallsBackToTheSystemFontsFace) {
    PangoFontDescription* system = FontLibrary::createDescription(Font::systemFont(16));
    // The face index is kept along with the path because a .ttc file holds several faces;
    // comparing paths alone would miss a different face of the same collection.
    const auto systemFace = faceDrawing(system, "万");
    pango_font_description_free(system);
    ASSERT_TRUE(systemFace.first.ends_with("NotoSansCJK-Regular.ttc")) << systemFace.first;
    for (const char* family : {"Roboto Condensed Light", "DejaVu Sans"}) {
        PangoFontDescription* description = pango_font_description_from_string(family);
        // Absolute sizes are given in Pango units, 1024 to a device unit, so this is 16384.
        pango_font_description_set_absolute_size(description, 16 * PANGO_SCALE);
        EXPECT_EQ(faceDrawing(description, "我能吞下玻璃"), systemFace) << family;
        pango_font_description_free(description);
    }
}

TEST_F(FontTest, APreparedFontMeasuresAndDrawsAsBefore) {
    const std::optional<Font> font = Font::named("DINCond-Light", 48);
    ASSERT_TRUE(font);
    TextStyle style;
    style.font = *font;
    Size unprepared;
    // The size is written through a reference, so the thread must be joined before it is read.
    std::thread([&] { unprepared = TextLayout("2024", style).size(); }).join();  // its own fonts
    FontLibrary::shared().prepare(*font, 2);
    // Compared exactly, with no tolerance: preparing a font must not shift any layout.
    EXPECT_EQ(TextLayout("2024", style).size(), unprepared);
    EXPECT_TRUE(fileDrawing(*font, "2024").ends_with("RobotoCondensed-Light.ttf"));
}

}  // namespace
}  // namespace kit
