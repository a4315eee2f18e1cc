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

void RollingCounterView::setValue(long value) {
    stop();
    value_ = value;
    elapsed_ = 1;
    setNeedsDisplay();
}

void RollingCounterView::setFont(const Font& font) {
    font_ = font;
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
    const std::weak_ptr<Responder> weak = weak_from_this();
    link_ = DisplayLink::create([weak](DisplayLink& link) {
        const auto self = std::static_pointer_cast<RollingCounterView>(weak.lock());
        if (!self) {
            return;
        }
        self->elapsed_ = std::clamp((link.timestamp() - self->start_) / kDuration, 0.0, 1.0);
        self->setNeedsDisplay();
        if (self->elapsed_ >= 1) {
            self->stop();
        }
    });
    link_->addToRunLoop();
    setNeedsDisplay();
}

void RollingCounterView::stop() {
    if (link_) {
        link_->invalidate();
        link_.reset();
    }
}

double RollingCounterView::columnProgress(std::size_t column, std::size_t columns) const {
    // The leftmost column settles at the end of the roll, the rightmost at two thirds of it.
    const double fromLeft = columns > 1 ? static_cast<double>(column) / static_cast<double>(columns - 1) : 0;
    const double end = 1 - fromLeft / 3;
    return TimingFunction::easeOut().valueAt(std::clamp(elapsed_ / end, 0.0, 1.0));
}

void RollingCounterView::draw(GraphicsContext& context, const Rect&) {
    TextStyle style;
    style.font = font_;
    style.color = textColor_;
    style.numberOfLines = 1;
    style.lineBreakMode = LineBreakMode::Clip;
    const std::string digits = std::to_string(std::llabs(static_cast<long long>(value_)));
    const std::string sign = value_ < 0 ? "-" : "";
    const std::string suffix = percent_ ? "%" : "";
    const TextLayout signLayout(sign, style);
    const TextLayout suffixLayout(suffix, style);
    const TextLayout zero("0", style);
    const double digitWidth = zero.size().width;
    const double lineHeight = zero.size().height;
    const double width = signLayout.size().width + digitWidth * static_cast<double>(digits.size()) + suffixLayout.size().width;

    const Rect b = bounds();
    double x = alignment_ == TextAlignment::Right ? b.maxX() - width : b.origin.x;
    const double y = b.origin.y + (b.size.height - lineHeight) / 2;
    signLayout.draw(context, {x, y});
    x += signLayout.size().width;

    context.save();
    context.clipToRect({b.origin.x, y, b.size.width, lineHeight});
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const int target = digits[i] - '0';
        // The column's position along its spin, in digits: 0 at the start, turns + target at rest.
        const double position = columnProgress(i, digits.size()) * (10 * kTurns + target);
        const double below = std::floor(position);
        const double fraction = position - below;
        const int shown = static_cast<int>(below) % 10;
        TextLayout(std::string(1, static_cast<char>('0' + shown)), style).draw(context, {x, y - fraction * lineHeight});
        if (fraction > 0) {
            TextLayout(std::string(1, static_cast<char>('0' + (shown + 1) % 10)), style)
                .draw(context, {x, y + (1 - fraction) * lineHeight});
        }
        x += digitWidth;
    }
    context.restore();
    suffixLayout.draw(context, {x, y});
}

}  // namespace kit
