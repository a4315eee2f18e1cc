/*
 * Builds font values through one private constructor, which turns a non-finite or non-positive
 * size into 0; only the lookup by name asks whether the family is installed.
 */
#include "platform/graphics/Font.h"

#include "platform/graphics/FontLibrary.h"

#include <cmath>

namespace kit {

namespace {

double sanitizedSize(double size) {
    return std::isfinite(size) && size > 0 ? size : 0;
}

}  // namespace

Font::Font(std::string family, double size, bool bold)
    : family_(std::move(family)), size_(sanitizedSize(size)), bold_(bold) {}

std::optional<Font> Font::named(std::string_view family, double size) {
    if (!FontLibrary::shared().isFamilyAvailable(family)) {
        return std::nullopt;
    }
    // Keeps the caller's spelling, so fonts named in different case compare unequal.
    return Font(std::string(family), size, false);
}

Font Font::systemFont(double size) {
    return Font(std::string(kSystemFamily), size, false);
}

Font Font::boldSystemFont(double size) {
    return Font(std::string(kSystemFamily), size, true);
}

Font Font::withSize(double size) const {
    return Font(family_, size, bold_);
}

}  // namespace kit
