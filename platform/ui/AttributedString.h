#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextStyle.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// A text with a colour or a font over parts of it, as labels, buttons and text fields show it.
// Ranges are given the platform's way, in UTF-16 code units, and kept as UTF-8 byte offsets
// (TextRun); a later run wins where runs overlap.
class AttributedString {
public:
    AttributedString() = default;
    explicit AttributedString(std::string text) : text_(std::move(text)) {}

    const std::string& string() const { return text_; }
    const std::vector<TextRun>& runs() const { return runs_; }
    bool empty() const { return text_.empty(); }

    // Sets a colour and/or a font over [location, location + length) in UTF-16 units. A range
    // past the end of the text, or one whose ends split a surrogate pair, is refused (false).
    bool addAttributes(std::size_t location, std::size_t length, std::optional<Color> color,
                       std::optional<Font> font = std::nullopt);

    friend bool operator==(const AttributedString& a, const AttributedString& b) {
        return a.text_ == b.text_ && a.runs_.size() == b.runs_.size() && sameRuns(a.runs_, b.runs_);
    }

private:
    static bool sameRuns(const std::vector<TextRun>& a, const std::vector<TextRun>& b);

    std::string text_;
    std::vector<TextRun> runs_;
};

}  // namespace kit
