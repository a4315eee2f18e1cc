#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// A font: a family name, a size in points and a weight. Families resolve through the app's font
// configuration (FontLibrary): the app's own names map to installed substitutes, and text in any
// font falls back to Noto Sans CJK SC and then DejaVu Sans for characters the family lacks.
class Font {
public:
    // The platform's default text size.
    static constexpr double kSystemFontSize = 14;
    // The family behind systemFont().
    static constexpr std::string_view kSystemFamily = "Zova System";

    // The font of that family and size; nothing when no installed font provides the family (the
    // caller then keeps its default font). Safe from any thread.
    static std::optional<Font> named(std::string_view family, double size);
    static Font systemFont(double size);
    static Font boldSystemFont(double size);

    const std::string& familyName() const { return family_; }
    double pointSize() const { return size_; }
    bool isBold() const { return bold_; }

    Font withSize(double size) const;

    friend bool operator==(const Font&, const Font&) = default;

private:
    Font(std::string family, double size, bool bold);

    std::string family_;
    double size_;
    bool bold_;
};

}  // namespace kit
