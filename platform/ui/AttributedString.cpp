/*
 * Checks ranges given in UTF-16 units against the text and appends them as byte runs, in call
 * order.
 */
#include "platform/ui/AttributedString.h"

#include "platform/core/Text.h"

namespace kit {

bool AttributedString::addAttributes(std::size_t location, std::size_t length, std::optional<Color> color,
                                     std::optional<Font> font) {
    // The text before the range is cut out only to measure it. In "é!", location 1 and length 1
    // give a prefix of 2 bytes, so the run is 2 to 3.
    const std::optional<std::string> before = utf16Substring(text_, 0, location);
    const std::optional<std::string> part = utf16Substring(text_, location, length);
    if (!before || !part) {
        return false;
    }
    // Tested after the range, so a bad location fails even when nothing would be set.
    if (length == 0 || (!color && !font)) {
        return true;
    }
    TextRun run;
    run.begin = before->size();
    run.end = run.begin + part->size();
    run.color = color;
    run.font = std::move(font);
    runs_.push_back(std::move(run));
    return true;
}

// Needs lists of equal length; operator== compares the sizes first.
bool AttributedString::sameRuns(const std::vector<TextRun>& a, const std::vector<TextRun>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].begin != b[i].begin || a[i].end != b[i].end || a[i].color != b[i].color || a[i].font != b[i].font) {
            return false;
        }
    }
    return true;
}

}  // namespace kit
