/*
 * Wraps an ICU decimal format that is rebuilt from the locale when the style changes and refined
 * by an optional pattern. If ICU gives no decimal format, format_ stays null: formatting then
 * yields an empty text, and parsing and setting a pattern fail.
 */
#include "platform/core/NumberFormatter.h"

#include "platform/core/IcuText.h"

#include <unicode/decimfmt.h>
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>

#include <cmath>

namespace kit {

NumberFormatter::NumberFormatter(std::string_view localeId) : localeId_(localeId) { applyStyle(); }

NumberFormatter::~NumberFormatter() = default;
NumberFormatter::NumberFormatter(NumberFormatter&&) noexcept = default;
NumberFormatter& NumberFormatter::operator=(NumberFormatter&&) noexcept = default;

void NumberFormatter::setNumberStyle(Style style) {
    style_ = style;
    // A new style drops the pattern, so call setNumberStyle before setPositiveFormat.
    positiveFormat_.clear();
    applyStyle();
}

void NumberFormatter::applyStyle() {
    const icu::Locale locale(localeId_.c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> made(icu::NumberFormat::createInstance(locale, UNUM_DECIMAL, status));
    auto* decimal = dynamic_cast<icu::DecimalFormat*>(made.get());
    if (U_FAILURE(status) || !decimal) {
        format_.reset();
        return;
    }
    // Ownership passes from made to format_; without the release both would delete the same
    // object.
    made.release();
    format_.reset(decimal);
    format_->setRoundingMode(icu::DecimalFormat::kRoundHalfEven);
    if (style_ == Style::None) {
        format_->setGroupingUsed(false);
        // With half-even rounding, 2.5 is written as "2" and 3.5 as "4".
        format_->setMaximumFractionDigits(0);
    } else {
        format_->setMaximumFractionDigits(3);
    }
}

bool NumberFormatter::setPositiveFormat(std::string_view pattern) {
    if (!format_) return false;
    std::string positive(pattern);
    // "…;" leaves the negative form to the positive one with a minus sign.
    if (!positive.empty() && positive.back() == ';') positive.pop_back();
    // One trailing semicolon was removed above, so "###,##0.0;" is applied as "###,##0.0"; a
    // semicolon still left would bring its own negative form and is refused.
    if (positive.empty() || positive.find(';') != std::string::npos) return false;
    // The pattern goes to a copy, so a failure cannot leave format_ half changed.
    std::unique_ptr<icu::DecimalFormat> copy(format_->clone());
    UErrorCode status = U_ZERO_ERROR;
    copy->applyPattern(icu_text::toIcu(positive), status);
    if (U_FAILURE(status)) return false;
    format_ = std::move(copy);
    positiveFormat_ = std::string(pattern);
    return true;
}

std::string NumberFormatter::stringFromNumber(double number) const {
    if (!format_ || !std::isfinite(number)) return {};
    icu::UnicodeString text;
    format_->format(number, text);
    return icu_text::fromIcu(text);
}

std::optional<double> NumberFormatter::numberFromString(std::string_view text) const {
    if (!format_ || text.empty()) return std::nullopt;
    const icu::UnicodeString source = icu_text::toIcu(text);
    icu::Formattable result;
    icu::ParsePosition position(0);
    format_->parse(source, result, position);
    // ICU stops at the first character it cannot use, so "12abc" ends at index 2 of 5 and is
    // refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const double value = result.getDouble(status);
    if (U_FAILURE(status)) return std::nullopt;
    return value;
}

}  // namespace kit
