#include "platform/ui/Label.h"

#include "platform/graphics/TextLayout.h"
#include "platform/ui/AttributedString.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kit {
namespace {

TEST(LabelSizing, OneLineTakesTheWidthItNeedsSeveralWrapWithinTheGivenWidth) {
    Label label(Rect{0, 0, 100, 20});
    label.setFont(Font::systemFont(17));
    label.setText("A message wider than one hundred points");
    label.sizeToFit();
    const Size line = label.bounds().size;
    EXPECT_GT(line.width, 100);
    EXPECT_EQ(line.width, std::ceil(line.width));  // whole points

    label.setNumberOfLines(0);
    const Size wrapped = label.sizeThatFits({100, 0});
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(wrapped.height, line.height * 2);
    EXPECT_EQ(Label().sizeThatFits({100, 100}), (Size{0, 0}));
}

TEST(LabelSizing, AdjustingTheFontShrinksAOneLineTextDownToTheMinimumScale) {
    Label label(Rect{0, 0, 120, 30});
    label.setFont(Font::systemFont(20));
    label.setText("Shrinks to fit this label");
    EXPECT_DOUBLE_EQ(label.effectiveStyle().font.pointSize(), 20);
    label.setAdjustsFontSizeToFitWidth(true);
    label.setMinimumScaleFactor(0.25);
    const double fitted = label.effectiveStyle().font.pointSize();
    EXPECT_LT(fitted, 20);
    EXPECT_LE(TextLayout(label.text(), label.effectiveStyle()).size().width, 120);
    label.setMinimumScaleFactor(0.9);
    EXPECT_DOUBLE_EQ(label.effectiveStyle().font.pointSize(), 18);
}

TEST(LabelHighlight, AHighlightedLabelUsesItsHighlightedColourWhenItHasOne) {
    Label label;
    label.setTextColor(Color::black());
    label.setHighlighted(true);
    EXPECT_EQ(label.effectiveStyle().color, Color::black());
    label.setHighlightedTextColor(Color::white());
    EXPECT_EQ(label.effectiveStyle().color, Color::white());
}

TEST(AttributedString, RangesInUtf16UnitsBecomeByteRuns) {
    AttributedString text("价格 😀 100元");
    // "价格 " is 3 units; the emoji is 2 units and 4 bytes.
    ASSERT_TRUE(text.addAttributes(3, 2, Color::red()));
    ASSERT_TRUE(text.addAttributes(6, 3, std::nullopt, Font::boldSystemFont(14)));
    EXPECT_EQ(text.runs()[0].begin, 7u);
    EXPECT_EQ(text.runs()[0].end, 11u);
    EXPECT_EQ(text.runs()[1].begin, 12u);
    EXPECT_EQ(text.runs()[1].end, 15u);
    EXPECT_FALSE(text.addAttributes(4, 1, Color::blue()));   // half an emoji
    EXPECT_FALSE(text.addAttributes(9, 5, Color::blue()));   // past the end
    EXPECT_EQ(text.runs().size(), 2u);

    Label label;
    label.setAttributedText(text);
    EXPECT_EQ(label.text(), "价格 😀 100元");
    label.setText("plain");
    EXPECT_TRUE(label.attributedText().runs().empty());
}

}  // namespace
}  // namespace kit
