/*
 * Keeps a number with a fraction of roll done, and turns the two into drawn digit columns. While a
 * roll runs, a display link updates elapsed_ and asks for a redraw; draw() then derives the digit
 * positions from elapsed_, so no other animation state exists. Both draw() and drawnText() take
 * their geometry from line(), which keeps the measured text in step with the one on the screen.
 * Font measurements sit in figures_ and must be dropped whenever font_ changes.
 */
#include "platform/ui/RollingCounterView.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/layers/AnimationEngine.h"
#include "platform/layers/DisplayLink.h"
#include "platform/layers/TimingFunction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kit {

namespace {

// Full turns a digit makes before settling, besides reaching its own value.
constexpr double kTurns = 1;

}  // namespace

RollingCounterView::RollingCounterView(const Rect& frame) : View(frame) {}

RollingCounterView::~RollingCounterView() {
    stop();
}

// The roll is stopped first, since a later tick would overwrite elapsed_; at 1 the new digits are
// drawn at rest.
void RollingCounterView::setValue(long value) {
    stop();
    value_ = value;
    elapsed_ = 1;
    setNeedsDisplay();
}

void RollingCounterView::setFont(const Font& font) {
    font_ = font;
    // The cached column width and figure band belong to the old font; the next line() measures
    // again. A colour change needs no such reset.
    figures_.reset();
    setNeedsDisplay();
}

void RollingCounterView::setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void RollingCounterView::setAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void RollingCounterView::setShowsPercentSign(bool shows) {
    percent_ = shows;
    setNeedsDisplay();
}

std::string RollingCounterView::text() const {
    std::string out = value_ < 0 ? "-" : "";
    out += std::to_string(value_ < 0 ? -static_cast<long long>(value_) : static_cast<long long>(value_));
    if (percent_) {
        out += "%";
    }
    return out;
}

void RollingCounterView::startRolling() {
    stop();
    elapsed_ = 0;
    start_ = AnimationEngine::shared().currentMediaTime();
    // The view owns the link, so a strong capture in its callback would tie the two in a cycle.
    const std::weak_ptr<Responder> weak = weak_from_this();
    link_ = DisplayLink::create([weak](DisplayLink& link) {
        const auto self = std::static_pointer_cast<RollingCounterView>(weak.lock());
        if (!self) {
            return;
        }
        // A frame stamped before start_ gives a negative fraction, which is held at 0; a late one
        // is held at 1.
        self->elapsed_ = std::clamp((link.timestamp() - self->start_) / kDuration, 0.0, 1.0);
        self->setNeedsDisplay();
        if (self->elapsed_ >= 1) {
            self->stop();
        }
    });
    link_->addToRunLoop();
    setNeedsDisplay();
}

// Leaves elapsed_ as it is: the callers set it to 0 or 1 themselves, or have just reached 1. Does
// nothing when no link exists.
void RollingCounterView::stop() {
    if (link_) {
        link_->invalidate();
        link_.reset();
    }
}

double RollingCounterView::columnProgress(std::size_t column, std::size_t columns) const {
    // The leftmost column settles at the end of the roll, the rightmost at two thirds of it.
    const double fromLeft = columns > 1 ? static_cast<double>(column) / static_cast<double>(columns - 1) : 0;
    // With three columns the ends are 1, 5/6 and 2/3, so at elapsed_ 0.5 the inputs to the easing
    // are 0.5, 0.6 and 0.75. The divisor stays at 2/3 or more, and the clamp holds a column that
    // has settled.
    const double end = 1 - fromLeft / 3;
    return TimingFunction::easeOut().valueAt(std::clamp(elapsed_ / end, 0.0, 1.0));
}

const RollingCounterView::Figures& RollingCounterView::figures(const TextStyle& style) const {
    if (figures_) return *figures_;
    Figures figures;
    const TextLayout zero("0", style);
    figures.digitWidth = zero.size().width;
    figures.lineHeight = zero.size().height;
    // The font's line box keeps room above and below the figures (for accents and descenders)
    // that a rolling digit passing through would draw into; the band of the figures does not.
    figures.top = figures.lineHeight;
    // The band is the union over all ten figures, as a column may show any of them on its way.
    for (char figure = '0'; figure <= '9'; ++figure) {
        const Rect ink = TextLayout(std::string(1, figure), style).inkRect();
        if (ink.isNull()) continue;
        figures.top = std::min(figures.top, ink.minY());
        figures.bottom = std::max(figures.bottom, ink.maxY());
    }
    // No figure had ink: bottom is still 0 and top still the line height, so the whole line box
    // becomes the band.
    if (figures.bottom <= figures.top) {
        figures.top = 0;
        figures.bottom = figures.lineHeight;
    }
    figures_ = figures;
    return *figures_;
}

RollingCounterView::Line RollingCounterView::line() const {
    Line line;
    line.style.font = font_;
    line.style.color = textColor_;
    line.style.numberOfLines = 1;
    line.style.lineBreakMode = LineBreakMode::Clip;
    line.digits = std::to_string(std::llabs(static_cast<long long>(value_)));
    line.sign = value_ < 0 ? "-" : "";
    line.suffix = percent_ ? "%" : "";
    const Figures& figures = this->figures(line.style);
    line.digitWidth = figures.digitWidth;
    line.lineHeight = figures.lineHeight;
    line.figuresTop = figures.top;
    line.figuresBottom = figures.bottom;
    // Digits count by column width, not as one measured run, to agree with the way draw()
    // advances.
    const double width = TextLayout(line.sign, line.style).size().width +
                         line.digitWidth * static_cast<double>(line.digits.size()) +
                         TextLayout(line.suffix, line.style).size().width;
    const Rect b = bounds();
    line.x = alignment_ == TextAlignment::Right ? b.maxX() - width : b.origin.x;
    line.y = b.origin.y + (b.size.height - line.lineHeight) / 2;
    return line;
}

void RollingCounterView::draw(GraphicsContext& context, const Rect&) {
    const Line line = this->line();
    const auto& style = line.style;
    const TextLayout signLayout(line.sign, style);
    double x = line.x;
    const double y = line.y;
    signLayout.draw(context, {x, y});
    x += signLayout.size().width;

    const Rect b = bounds();
    context.save();
    // The clip hides the parts of rolling digits above and below the band. The sign and suffix are
    // drawn outside this saved state, so their ink is not cut by it.
    context.clipToRect({b.origin.x, y + line.figuresTop, b.size.width, line.figuresBottom - line.figuresTop});
    for (std::size_t i = 0; i < line.digits.size(); ++i) {
        const int target = line.digits[i] - '0';
        // The column's position along its spin, in digits: 0 at the start, turns + target at rest.
        const double position = columnProgress(i, line.digits.size()) * (10 * kTurns + target);
        // For a target of 7 the spin is 17 digits long. At progress 0.5 the position is 8.5: the 8
        // is drawn half a line up and the 9 half a line below its resting place. At progress 1 the
        // fraction is 0 and the 7 stands alone.
        const double below = std::floor(position);
        const double fraction = position - below;
        const int shown = static_cast<int>(below) % 10;
        TextLayout(std::string(1, static_cast<char>('0' + shown)), style).draw(context, {x, y - fraction * line.lineHeight});
        if (fraction > 0) {
            TextLayout(std::string(1, static_cast<char>('0' + (shown + 1) % 10)), style)
                .draw(context, {x, y + (1 - fraction) * line.lineHeight});
        }
        x += line.digitWidth;
    }
    context.restore();
    TextLayout(line.suffix, style).draw(context, {x, y});
}

DrawnText RollingCounterView::drawnText() const {
    DrawnText drawn{text(), Rect::null(), bounds()};
    const Line line = this->line();
    Rect ink = Rect::null();
    double x = line.x;
    // A negative advance means the part's own width; digits pass the column width instead. Parts
    // without ink, such as an empty sign, add nothing to the union.
    auto add = [&](const std::string& part, double advance) {
        const TextLayout layout(part, line.style);
        if (!layout.inkRect().isNull()) ink = ink.unionWith(layout.inkRect().offsetBy(x, line.y));
        x += advance < 0 ? layout.size().width : advance;
    };
    add(line.sign, -1);
    for (const char digit : line.digits) add(std::string(1, digit), line.digitWidth);
    add(line.suffix, -1);
    drawn.ink = ink;
    return drawn;
}

}  // namespace kit
