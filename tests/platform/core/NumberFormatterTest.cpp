/*
 * Checks number formatting by style, with an optional pattern on top, and reading the text back.
 * Each table row gets a new formatter, so no style or pattern carries over. Texts that are not
 * wholly a number are refused.
 */
#include "platform/core/NumberFormatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using kit::NumberFormatter;

struct NumberFormatCase {
    NumberFormatter::Style style;
    const char* positiveFormat;  // none when null
    double number;
    const char* text;
};

// Ties go to the even neighbour: -2.25 with one decimal gives "-2.2", and 2.5 with none gives "2".
// By contrast 1234.56 is no tie and gives "1,234.6".
TEST(NumberFormatterTest, FormatsAndReadsBackInTheFixedLocale) {
    using Style = NumberFormatter::Style;
    const NumberFormatCase cases[] = {
        {Style::Decimal, nullptr, 1060, "1,060"},
        {Style::Decimal, nullptr, 1234.5678, "1,234.568"},
        {Style::Decimal, nullptr, -1234567, "-1,234,567"},
        {Style::Decimal, nullptr, 0, "0"},
        {Style::Decimal, "###,##0.0;", 12.5, "12.5"},
        {Style::Decimal, "###,##0.0;", 20, "20.0"},
        {Style::Decimal, "###,##0.0;", 1234.56, "1,234.6"},
        {Style::Decimal, "###,##0.0;", -2.25, "-2.2"},
        {Style::Decimal, "###,##0.00;", 2.3, "2.30"},
        {Style::Decimal, "###,##0.00;", 3.5, "3.50"},
        {Style::None, nullptr, 1234, "1234"},
        {Style::None, nullptr, 2.5, "2"},
    };
    for (const auto& c : cases) {
        NumberFormatter formatter;
        formatter.setNumberStyle(c.style);
        if (c.positiveFormat) {
            ASSERT_TRUE(formatter.setPositiveFormat(c.positiveFormat));
        }
        EXPECT_EQ(formatter.stringFromNumber(c.number), c.text) << c.number;
        const auto back = formatter.numberFromString(c.text);
        ASSERT_TRUE(back) << c.text;
        // Compares texts and not numbers, because formatting may have dropped digits: 1234.5678
        // becomes "1,234.568" and reads back as 1234.568, which must format to the same text.
        EXPECT_EQ(formatter.stringFromNumber(*back), c.text);
    }
}

TEST(NumberFormatterTest, RefusesWhatItCannotRead) {
    NumberFormatter formatter;
    formatter.setNumberStyle(NumberFormatter::Style::Decimal);
    for (const char* text : {"", "abc", "12.5x", "1,2 3"}) EXPECT_FALSE(formatter.numberFromString(text)) << text;
    EXPECT_EQ(formatter.numberFromString("1,234.5"), 1234.5);
    EXPECT_EQ(formatter.stringFromNumber(std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_FALSE(formatter.setPositiveFormat("a;b;c"));
    // The refused pattern has left the formatter usable: 2 still prints in the plain decimal
    // style.
    EXPECT_EQ(formatter.stringFromNumber(2), "2");
}

}  // namespace
