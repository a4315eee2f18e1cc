/*
 * Finds an icon font file, loads it into a fontconfig configuration of its own, and draws icons
 * from it by name through Pango and Cairo. A name is laid out as ordinary text, and the font's
 * ligatures turn it into a single glyph, which is then scaled to fit a box. A missing font gives
 * an empty result from the search, while a file that fails to load or an unknown name throws.
 */
#include "tools/images/IconFont.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace images {
namespace {

// Tried only when no file listed by fontconfig exists.
constexpr const char* kDebianFile =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// The release function is part of the type, so the pointer stores nothing extra, and unique_ptr
// does not call it on null.
template <typename T, void (*Free)(T*)>
struct Releaser {
    void operator()(T* object) const { Free(object); }
};
template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Releaser<T, Free>>;

struct ObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T>
using OwnedObject = std::unique_ptr<T, ObjectRelease>;

// The comparison is case-sensitive, so a file ending in ".TTF" is sorted with the others.
bool isPlainFontFile(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    return extension == ".ttf" || extension == ".otf";
}

// The files fontconfig lists for the family: TrueType and OpenType files before the web formats,
// each group in name order.
std::vector<std::filesystem::path> filesKnownToFontconfig() {
    std::vector<std::filesystem::path> files;
    const Owned<FcConfig, FcConfigDestroy> config(FcInitLoadConfigAndFonts());
    if (!config) {
        return files;
    }
    const std::string family(IconFont::kFamily);
    const Owned<FcPattern, FcPatternDestroy> pattern(
        FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family.c_str(), static_cast<char*>(nullptr)));
    // Only the properties named here are returned, so the file must be listed for the lookup below
    // to find it. The typed null ends the variable argument list.
    const Owned<FcObjectSet, FcObjectSetDestroy> objects(FcObjectSetBuild(FC_FILE, static_cast<char*>(nullptr)));
    const Owned<FcFontSet, FcFontSetDestroy> found(FcFontList(config.get(), pattern.get(), objects.get()));
    for (int i = 0; found && i < found->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(found->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
            // The string belongs to the font set, so it is copied into a path before the set is
            // freed.
            files.emplace_back(reinterpret_cast<const char*>(file));
        }
    }
    // Plain font files win over the rest whatever their names: b.otf comes before a.woff, and
    // a.ttf before b.otf.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        const bool plainA = isPlainFontFile(a);
        return plainA != isPlainFontFile(b) ? plainA : a < b;
    });
    return files;
}

// The icons, like the rest of the build, are drawn without hinting so that their outlines scale
// exactly and come out the same at any size.
PangoContext* newContext(PangoFontMap* map) {
    // The caller owns the returned context. Pango copies the options, so they can be freed here.
    PangoContext* context = pango_font_map_create_context(map);
    const Owned<cairo_font_options_t, cairo_font_options_destroy> options(cairo_font_options_create());
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options.get());
    return context;
}

// Counts the glyphs on the first line over all its runs, and reports whether any of them stands
// for a character the font lacks.
int glyphCount(PangoLayout* layout, bool* unknown) {
    int count = 0;
    *unknown = false;
    for (GSList* run = pango_layout_get_line_readonly(layout, 0)->runs; run; run = run->next) {
        const PangoGlyphString* glyphs = static_cast<PangoGlyphItem*>(run->data)->glyphs;
        for (int i = 0; i < glyphs->num_glyphs; ++i) {
            *unknown = *unknown || (glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0;
        }
        count += glyphs->num_glyphs;
    }
    return count;
}

}  // namespace

void IconFont::ConfigRelease::operator()(FcConfig* config) const { FcConfigDestroy(config); }
void IconFont::FontMapRelease::operator()(PangoFontMap* map) const { g_object_unref(map); }

std::optional<std::filesystem::path> IconFont::locate() {
    // With an error code the checks return false for a path that cannot be read, where the plain
    // overload would throw.
    std::error_code ec;
    for (const std::filesystem::path& file : filesKnownToFontconfig()) {
        if (std::filesystem::is_regular_file(file, ec)) {
            return file;
        }
    }
    if (std::filesystem::is_regular_file(kDebianFile, ec)) {
        return std::filesystem::path(kDebianFile);
    }
    return std::nullopt;
}

// The configuration starts empty and receives just this file, so the family name cannot resolve to
// another installed font.
IconFont::IconFont(const std::filesystem::path& file) : config_(FcConfigCreate()) {
    const auto* name = reinterpret_cast<const FcChar8*>(file.c_str());
    if (!config_ || !FcConfigAppFontAddFile(config_.get(), name)) {
        throw std::runtime_error("cannot load the icon font " + file.string());
    }
    // The FreeType kind is requested because the cast below needs a font map based on fontconfig.
    fontMap_.reset(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT));
    if (!fontMap_) {
        throw std::runtime_error("Pango has no FreeType font map for the icon font");
    }
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_.get()), config_.get());
}

void IconFont::draw(kit::GraphicsContext& context, std::string_view name, const kit::Rect& box,
                    const kit::Color& color) const {
    const OwnedObject<PangoContext> pango(newContext(fontMap_.get()));
    const OwnedObject<PangoLayout> layout(pango_layout_new(pango.get()));
    const std::string family(kFamily);
    const Owned<PangoFontDescription, pango_font_description_free> font(pango_font_description_new());
    pango_font_description_set_family(font.get(), family.c_str());
    // The size is only a working one, as the outline is rescaled to the box afterwards.
    pango_font_description_set_absolute_size(font.get(), 24 * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font.get());
    const std::string text(name);
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));

    bool unknown = false;
    PangoRectangle ink{};
    pango_layout_get_extents(layout.get(), &ink, nullptr);
    // A known name collapses into one glyph, while an unknown one stays as separate letters. This
    // is checked before the Cairo context is touched, so a throw leaves the drawing state as it
    // was.
    if (glyphCount(layout.get(), &unknown) != 1 || unknown || ink.width <= 0 || ink.height <= 0) {
        throw std::runtime_error("the icon font has no icon named \"" + text + "\"");
    }
    const double inkX = ink.x / double(PANGO_SCALE), inkY = ink.y / double(PANGO_SCALE);
    const double inkWidth = ink.width / double(PANGO_SCALE), inkHeight = ink.height / double(PANGO_SCALE);
    // The smaller ratio keeps the proportions: ink of 20 by 10 in a 40 by 40 box is doubled to 40
    // by 20.
    const double scale = std::min(box.width() / inkWidth, box.height() / inkHeight);

    cairo_t* cr = context.cairo();
    cairo_save(cr);
    // Cairo applies these to the glyph in reverse order: the centre of its ink moves to the
    // origin, is scaled there, and then moves to the centre of the box. Using the ink and not the
    // line's logical box centres what is visible.
    cairo_translate(cr, box.midX(), box.midY());
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -(inkX + inkWidth / 2), -(inkY + inkHeight / 2));
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

}  // namespace images
