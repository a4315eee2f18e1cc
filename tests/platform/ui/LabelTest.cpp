/*
 * Checks how a label measures itself, shrinks its font to its width, picks its text colour and
 * carries attributed text. The fitting tests read the outcome from effectiveStyle(), which
 * reflects both shrinking and highlighting, and measure the text again with TextLayout. For the
 * table-driven ones, makeFitting() sets up a label from a Fit and lineWidth() measures its text at
 * a chosen size.
 */
#include "platform/ui/Label.h"

#include "platform/graphics/TextLayout.h"
#include "platform/ui/AttributedString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kit {
namespace {

TEST(LabelSizing, OneLineTakesTheWidthItNeedsSeveralWrapWithinTheGivenWidth) {
    Label label(Rect{0, 0, 100, 20});
    label.setFont(Font::systemFont(17));
    label.setText("A message wider than one hundred points");
    // With one line, sizeToFit() grows past the old width of 100 instead of wrapping.
    label.sizeToFit();
    const Size line = label.bounds().size;
    EXPECT_GT(line.width, 100);
    EXPECT_EQ(line.width, std::ceil(line.width));  // whole points

    label.setNumberOfLines(0);
    // A line count of 0 lets the text wrap onto as many lines as it needs, and the height of 0
    // passed here does not limit the result.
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
    // The floor is now 20 x 0.9 = 18 points, and shrinking stops there.
    label.setMinimumScaleFactor(0.9);
    EXPECT_DOUBLE_EQ(label.effectiveStyle().font.pointSize(), 18);
}

// A one-line label that shrinks its font to fit.
struct Fit {
    const char* text;
    Font font;
    double width;
    // Share of the font's point size that shrinking may not go below; 0 sets no such floor.
    double minimumScale;
};

void makeFitting(Label& label, const Fit& fit) {
    label.setFrame({0, 0, fit.width, 30});
    label.setFont(fit.font);
    label.setText(fit.text);
    label.setAdjustsFontSizeToFitWidth(true);
    label.setMinimumScaleFactor(fit.minimumScale);
}

// Measures the label's text at another font size with the rest of its style kept. The break mode
// is fixed to Clip so that the result does not depend on the label's own.
double lineWidth(const Label& label, double size) {
    TextStyle style = label.effectiveStyle();
    style.font = style.font.withSize(size);
    style.lineBreakMode = LineBreakMode::Clip;
    return TextLayout(label.text(), style).size().width;
}

TEST(LabelSizing, TheFittedSizeIsTheLargestHalfPointStepThatFits) {
    const Fit fits[] = {
        {"320984", Font::named("DINCond-Light", 38).value_or(Font::systemFont(38)), 100, 0},
        {"2026-01-01   3,271", Font::systemFont(22), 150, 0},
        {"访问量 1,234,567", Font::boldSystemFont(17), 61, 0},
        {"Just too wide by a little", Font::systemFont(15), 160, 0},
        {"Stops at the minimum scale however narrow", Font::systemFont(20), 40, 0.5},
        {"Fits as it is", Font::systemFont(12), 200, 0},
    };
    for (const Fit& fit : fits) {
        SCOPED_TRACE(fit.text);
        Label label;
        makeFitting(label, fit);
        const double full = fit.font.pointSize();
        // A scale of 0 leaves a floor of 1 point; 20 points at a scale of 0.5 give 10.
        const double smallest = std::max(full * fit.minimumScale, 1.0);
        const double fitted = label.effectiveStyle().font.pointSize();
        // Sizes go down from the full size in steps of 0.5, such as 38, 37.5, 37. Halves are exact
        // in floating point, so the remainder can be compared with 0 directly.
        EXPECT_EQ(std::fmod(full - fitted, 0.5), 0) << fitted;
        // At the floor the text may still be too wide, so the width is checked for larger sizes
        // alone.
        if (fitted > smallest) {
            EXPECT_LE(lineWidth(label, fitted), fit.width);
        }
        // If the font was shrunk, the next step up must be too wide, or the label gave away size
        // it could have kept.
        if (fitted < full) {
            EXPECT_GT(lineWidth(label, fitted + 0.5), fit.width) << "a half point larger fits too";
        }
    }
}

TEST(LabelSizing, TheFittedSizeFollowsTheTextTheWidthAndTheFont) {
    const Fit start{"A line that must shrink", Font::systemFont(20), 120, 0};
    struct Change {
        const char* name;
        std::function<void(Label&)> apply;
    };
    const Change changes[] = {
        {"longer text", [](Label& l) { l.setText("A longer line that must shrink further"); }},
        {"shorter text", [](Label& l) { l.setText("Short"); }},
        {"narrower", [](Label& l) { l.setFrame({0, 0, 70, 30}); }},
        {"wider", [](Label& l) { l.setFrame({0, 0, 220, 30}); }},
        {"other font", [](Label& l) { l.setFont(Font::boldSystemFont(24)); }},
        {"minimum scale", [](Label& l) { l.setMinimumScaleFactor(0.95); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Label label;
        makeFitting(label, start);
        // Asking for the style here makes the label work out a fit before the change. A result
        // kept from then would differ from that of the fresh label below, which gets the changed
        // values from the start.
        const double before = label.effectiveStyle().font.pointSize();
        change.apply(label);
        Label fresh(label.frame());
        fresh.setFont(label.font());
        fresh.setText(label.text());
        fresh.setAdjustsFontSizeToFitWidth(true);
        fresh.setMinimumScaleFactor(label.minimumScaleFactor());
        const double after = label.effectiveStyle().font.pointSize();
        EXPECT_EQ(after, fresh.effectiveStyle().font.pointSize());
        EXPECT_NE(after, before) << "the change makes no difference to the fit: a weak case";
    }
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
    // The text is 10 units long, so 9 + 5 overruns it. A refused range adds no run.
    EXPECT_EQ(text.runs().size(), 2u);

    Label label;
    label.setAttributedText(text);
    EXPECT_EQ(label.text(), "价格 😀 100元");
    // Plain text replaces the attributed text together with its runs.
    label.setText("plain");
    EXPECT_TRUE(label.attributedText().runs().empty());
}

}  // namespace
}  // namespace kit
