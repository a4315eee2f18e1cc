#include "platform/graphics/FontLibrary.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace kit {

namespace {

constexpr const char* kFallbackFamilies = "Zova Fallback";

// The calling thread's font map and context. Released when the thread ends.
struct ThreadFonts {
    std::uint64_t generation = 0;
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;

    ThreadFonts() = default;
    ThreadFonts(const ThreadFonts&) = delete;
    ThreadFonts& operator=(const ThreadFonts&) = delete;
    ~ThreadFonts() { reset(); }

    void reset() {
        if (context != nullptr) {
            g_object_unref(context);
        }
        if (map != nullptr) {
            g_object_unref(map);
        }
        context = nullptr;
        map = nullptr;
        generation = 0;
    }
};

thread_local ThreadFonts tThreadFonts;

std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

FontLibrary& FontLibrary::shared() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() = default;

FontLibrary::~FontLibrary() {
    if (config_ != nullptr) {
        FcConfigDestroy(config_);
    }
}

bool FontLibrary::loadConfig(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return false;
    }
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec) {
        return false;
    }
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) {
        return false;
    }
    if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(absolute.c_str()), FcTrue) ||
        !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return false;
    }
    // Pango's font maps make fontconfig load its default configuration on a thread of their own
    // and wait for it before their first layout; with this configuration made current first,
    // that load has nothing to do (fontconfig keeps its own reference).
    FcConfigSetCurrent(config);
    FcConfig* old = nullptr;
    {
        std::lock_guard lock(mutex_);
        old = config_;
        config_ = config;
        configFile_ = absolute;
        resolved_.clear();
        generation_.fetch_add(1);
    }
    if (old != nullptr) {
        FcConfigDestroy(old);
    }
    return true;
}

std::filesystem::path FontLibrary::configFile() const {
    std::lock_guard lock(mutex_);
    return configFile_;
}

FcConfig* FontLibrary::acquireConfig(std::uint64_t* generation) {
    std::lock_guard lock(mutex_);
    if (config_ == nullptr) {
        config_ = FcInitLoadConfigAndFonts();
    }
    FcConfigReference(config_);
    *generation = generation_.load();
    return config_;
}

std::string FontLibrary::resolvedFamily(std::string_view family) {
    const std::string key = lowerCase(family);
    {
        std::lock_guard lock(mutex_);
        if (const auto it = resolved_.find(key); it != resolved_.end()) {
            return it->second;
        }
    }
    std::uint64_t generation = 0;
    FcConfig* config = acquireConfig(&generation);
    std::string result;
    const std::string name(family);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // In a language of its own, not the user's: the configuration's fallback for Chinese text
    // would otherwise count as the family found.
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("und"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult status = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &status);
    if (match != nullptr) {
        // Available when the font found carries one of the families asked for (the name itself or
        // what the configuration maps it to), not merely the closest font of all.
        FcChar8* found = nullptr;
        for (int i = 0; result.empty() && FcPatternGetString(match, FC_FAMILY, i, &found) == FcResultMatch; ++i) {
            FcChar8* wanted = nullptr;
            for (int j = 0; FcPatternGetString(pattern, FC_FAMILY, j, &wanted) == FcResultMatch; ++j) {
                if (FcStrCmpIgnoreCase(found, wanted) == 0) {
                    result = reinterpret_cast<const char*>(found);
                    break;
                }
            }
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);

    std::lock_guard lock(mutex_);
    if (generation == generation_.load()) {
        resolved_[key] = result;
    }
    return result;
}

bool FontLibrary::isFamilyAvailable(std::string_view family) {
    return !family.empty() && !resolvedFamily(family).empty();
}

PangoContext* FontLibrary::contextForCurrentThread() {
    ThreadFonts& fonts = tThreadFonts;
    if (fonts.context != nullptr && fonts.generation == generation_.load()) {
        return fonts.context;
    }
    std::uint64_t generation = 0;
    FcConfig* config = acquireConfig(&generation);
    fonts.reset();
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);  // takes its own reference
    FcConfigDestroy(config);
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72);

    PangoContext* context = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    pango_context_set_language(context, pango_language_from_string("zh-cn"));
    pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);

    fonts.generation = generation;
    fonts.map = map;
    fonts.context = context;
    return context;
}

void FontLibrary::openFaces(const std::vector<Font>& fonts) {
    // Chinese and Latin letters and digits: the primary face and the fallback that text needs.
    static constexpr std::string_view kSample = "帐号 Zova 09:41";
    PangoContext* context = contextForCurrentThread();
    for (const Font& font : fonts) {
        PangoLayout* layout = pango_layout_new(context);
        PangoFontDescription* description = createDescription(font);
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);
        pango_layout_set_text(layout, kSample.data(), static_cast<int>(kSample.size()));
        int width = 0;
        int height = 0;
        pango_layout_get_size(layout, &width, &height);
        g_object_unref(layout);
    }
}

PangoFontDescription* FontLibrary::createDescription(const Font& font) {
    PangoFontDescription* description = pango_font_description_new();
    const std::string families = font.familyName() + "," + kFallbackFamilies;
    pango_font_description_set_family(description, families.c_str());
    pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
    pango_font_description_set_weight(description, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    return description;
}

void FontLibrary::prepare(const Font& font, double scale) {
    TextStyle style;
    style.font = font;
    style.numberOfLines = 1;
    const TextLayout layout("0123456789", style);
    // Drawing loads the face for Cairo as well (apart from the shaping's) and renders the digits'
    // glyphs at the scale, which every thread then finds made.
    const Size size = layout.size();
    BitmapContext scratch({std::ceil(size.width) + 1, std::ceil(size.height) + 1}, scale > 0 ? scale : 1);
    layout.draw(scratch.context(), {0, 0});
}

}  // namespace kit
