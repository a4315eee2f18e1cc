#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Rect.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

typedef struct _FcConfig FcConfig;
typedef struct _PangoFontMap PangoFontMap;

namespace images {

// The packaged icon font (Debian's fonts-material-design-icons-iconfont), drawn through Pango on
// a fontconfig configuration of its own that holds only this font file, so that the icons come
// out the same whatever else the machine has installed. Icons are named as the font's ligatures
// name them ("menu", "person_add").
class IconFont {
public:
    static constexpr std::string_view kFamily = "Material Icons";
    static constexpr std::string_view kPackage = "fonts-material-design-icons-iconfont";

    // The font file: the one fontconfig knows for the family (a TrueType file preferred over the
    // web formats), else the file the Debian package installs. Nothing when neither is there.
    static std::optional<std::filesystem::path> locate();

    // Throws std::runtime_error when the file cannot be loaded.
    explicit IconFont(const std::filesystem::path& file);

    // Draws the icon in the colour, scaled so that its ink fills the box in one direction and
    // centred in the other. Throws std::runtime_error for a name the font has no icon for.
    void draw(kit::GraphicsContext& context, std::string_view name, const kit::Rect& box,
              const kit::Color& color) const;

private:
    struct ConfigRelease {
        void operator()(FcConfig* config) const;
    };
    struct FontMapRelease {
        void operator()(PangoFontMap* map) const;
    };

    std::unique_ptr<FcConfig, ConfigRelease> config_;
    std::unique_ptr<PangoFontMap, FontMapRelease> fontMap_;
};

}  // namespace images
