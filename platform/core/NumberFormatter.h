#pragma once

#include <unicode/uversion.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

U_NAMESPACE_BEGIN
class DecimalFormat;
U_NAMESPACE_END

namespace kit {

// Formats numbers as text and reads them back, on ICU, in a locale fixed at creation ("en_US"
// by default: "," groups thousands, "." starts the fraction), so that what it writes it reads
// back the same on every machine.
//
// The plain style writes the number as an integer without grouping; the decimal style groups
// thousands and keeps up to three fraction digits. A positive format (a pattern such as
// "###,##0.0;" or "###,##0.00;") then fixes grouping and fraction digits; the negative form is
// the positive one with a minus sign. Halves round to the even neighbour.
//
// An object is used from one thread at a time.
class NumberFormatter {
public:
    enum class Style { None, Decimal };

    explicit NumberFormatter(std::string_view localeId = "en_US");
    ~NumberFormatter();
    NumberFormatter(NumberFormatter&&) noexcept;
    NumberFormatter& operator=(NumberFormatter&&) noexcept;
    NumberFormatter(const NumberFormatter&) = delete;
    NumberFormatter& operator=(const NumberFormatter&) = delete;

    Style numberStyle() const { return style_; }
    void setNumberStyle(Style style);
    // Returns false, leaving the format as it was, for a pattern ICU cannot read.
    bool setPositiveFormat(std::string_view pattern);
    const std::string& positiveFormat() const { return positiveFormat_; }

    // "" for a number that is not finite.
    std::string stringFromNumber(double number) const;
    // The number the whole text spells under the current settings; nothing when any of it is left.
    std::optional<double> numberFromString(std::string_view text) const;

private:
    void applyStyle();

    std::string localeId_;
    Style style_ = Style::None;
    std::string positiveFormat_;
    std::unique_ptr<icu::DecimalFormat> format_;
};

}  // namespace kit
