#pragma once

#include "platform/graphics/Font.h"
#include "platform/graphics/Size.h"

#include <string_view>

namespace kit {

// The size a text needs in a font: the platform's bounding-rectangle measure. Results are exact;
// callers that want whole points round them up with Size::roundedUp(). Thread-safe.
class TextMeasurer {
public:
    struct Options {
        // Lay the text out in lines within the constraint's width (word wrap); otherwise the text
        // is measured as one line.
        bool usesLineFragmentOrigin = true;
        // Keep only the lines that fit the constraint's height (at least one) and truncate the
        // last one; otherwise the height does not limit the measure.
        bool truncatesLastVisibleLine = false;
    };

    // A width or height that is not positive and finite, or at least 10^6, is unbounded.
    static Size boundingSize(std::string_view text, const Font& font, Size constraint, const Options& options);
    static Size boundingSize(std::string_view text, const Font& font, Size constraint) {
        return boundingSize(text, font, constraint, Options{});
    }

    // One line per paragraph, no width limit.
    static Size lineSize(std::string_view text, const Font& font);
};

}  // namespace kit
