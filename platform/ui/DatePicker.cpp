/*
 * Shows a date as year, month and day wheels and lets a touch turn one of them. A touch picks its
 * wheel when it begins; moves turn the distance into whole rows, stepped works out the date and
 * userChanged keeps it within the limits. ValueChanged is sent once, when the touch ends or is
 * cancelled, and only if the date differs from the one it began with. While enabled, the picker
 * handles touches with its own dragging_ flag and not Control's tracking, so no TouchDown or
 * highlight results.
 */
#include "platform/ui/DatePicker.h"

#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

constexpr double kTapSlop = 6;

std::string wheelText(int value, int wheel) {
    static constexpr std::array<const char*, 3> kSuffix{"年", "月", "日"};
    return format("%d%s", value, kSuffix[static_cast<std::size_t>(wheel)]);
}

}  // namespace

DatePicker::DatePicker() : DatePicker(Rect{0, 0, 320, 216}) {}

DatePicker::DatePicker(const Rect& frame) : Control(frame) {
    // Without a runtime there is no clock to read, and date_ keeps its initial value.
    if (Runtime::exists()) {
        date_ = Date::fromTimeInterval(Runtime::current().clock().secondsSince1970());
    }
    setBackgroundColor(Color::white());
    setClipsToBounds(true);
}

Date DatePicker::clamped(Date date) const {
    if (minimum_ && date < *minimum_) {
        date = *minimum_;
    }
    // The maximum is applied last, so it wins if the minimum lies after it.
    if (maximum_ && date > *maximum_) {
        date = *maximum_;
    }
    return date;
}

void DatePicker::setDate(Date date) {
    date = clamped(date);
    if (date == date_) {
        return;
    }
    date_ = date;
    setNeedsDisplay();
}

void DatePicker::setMinimumDate(std::optional<Date> date) {
    minimum_ = date;
    // Setting the current date again pulls it inside the new limit, and redraws only if that moves
    // it. No action is sent for this.
    setDate(date_);
}

void DatePicker::setMaximumDate(std::optional<Date> date) {
    maximum_ = date;
    setDate(date_);
}

void DatePicker::setTextColor(const Color& color) {
    if (color == textColor_) {
        return;
    }
    textColor_ = color;
    setNeedsDisplay();
}

// Moves a date by whole rows of one wheel, or gives nothing when the calendar can't work it out.
// The limits are not applied here; callers clamp the result. Days carry on into the next month,
// while the other two wheels change year or month and then shorten the day to fit.
std::optional<Date> DatePicker::stepped(Date from, Wheel wheel, long steps) const {
    std::optional<DateComponents> c = calendar_.components(from);
    if (!c) {
        return std::nullopt;
    }
    if (wheel == Wheel::Day) {
        return calendar_.dateByAddingDays(from, static_cast<int>(steps));
    }
    if (wheel == Wheel::Year) {
        c->year += static_cast<int>(steps);
    } else {
        // Counts months from 0 so that they carry into the year both ways. One step back from
        // January gives -1: the floor takes one year off, and the remainder is brought up to 11,
        // which is December. Plain integer division would round -1 / 12 to 0 and keep the year.
        const long months = c->month - 1 + steps;
        c->year += static_cast<int>(std::floor(static_cast<double>(months) / 12));
        c->month = static_cast<int>(((months % 12) + 12) % 12) + 1;
    }
    // Keep the day within the new month (31 March one month on is 30 April).
    DateComponents last = *c;
    // Day 0 of the following month stands for the last day of the target month, which relies on
    // the calendar rolling such values over, including month 13 after December. 29 February one
    // year on becomes 28 February this way.
    last.month += 1;
    last.day = 0;
    if (const auto end = calendar_.dateFromComponents(last)) {
        if (const auto endComponents = calendar_.components(*end)) {
            c->day = std::min(c->day, endComponents->day);
        }
    }
    return calendar_.dateFromComponents(*c);
}

std::array<std::string, 3> DatePicker::displayedTexts() const {
    const auto c = calendar_.components(date_);
    if (!c) {
        return {};
    }
    return {wheelText(c->year, 0), wheelText(c->month, 1), wheelText(c->day, 2)};
}

DatePicker::Wheel DatePicker::wheelAt(double x) const {
    // These thirds must match the columns in draw: at a width of 320, x = 100 is the year, 150 the
    // month and 250 the day.
    const double third = bounds().size.width / 3;
    if (x < bounds().origin.x + third) {
        return Wheel::Year;
    }
    return x < bounds().origin.x + 2 * third ? Wheel::Month : Wheel::Day;
}

void DatePicker::userChanged(Date date) {
    date = clamped(date);
    if (date == date_) {
        return;
    }
    date_ = date;
    setNeedsDisplay();
}

// Touches.

void DatePicker::touchesBegan(const TouchSet& touches, const Event& event) {
    if (!isEnabled()) {
        Control::touchesBegan(touches, event);
        return;
    }
    dragging_ = true;
    moved_ = false;
    start_ = touches.front()->locationInView(this);
    wheel_ = wheelAt(start_.x);
    // startDate_ is what the drag steps from, and before_ is what the end of the touch compares
    // with.
    startDate_ = before_ = date_;
}

void DatePicker::touchesMoved(const TouchSet& touches, const Event&) {
    if (!dragging_) {
        return;
    }
    const Point p = touches.front()->locationInView(this);
    // Once past the slop the touch stays a drag, even if the finger returns to where it began.
    if (std::abs(p.y - start_.y) > kTapSlop) {
        moved_ = true;
    }
    // Dragging up brings later values into the middle.
    const long steps = std::lround((start_.y - p.y) / kRowHeight);
    // Stepping from the start date, not the current one, keeps shortened days from adding up:
    // dragging from 31 March past 30 April reaches 31 May.
    if (const auto date = stepped(startDate_, wheel_, steps)) {
        userChanged(*date);
    }
}

void DatePicker::touchesEnded(const TouchSet& touches, const Event&) {
    if (!dragging_) {
        return;
    }
    dragging_ = false;
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    if (!moved_) {
        const double y = touches.front()->locationInView(this).y;
        const double middle = bounds().midY();
        // A tap above the middle row goes one step back, one below it goes one step on, and one on
        // the row itself changes nothing.
        const long steps = y < middle - kRowHeight / 2 ? -1 : y > middle + kRowHeight / 2 ? 1 : 0;
        if (steps != 0) {
            if (const auto date = stepped(date_, wheelAt(touches.front()->locationInView(this).x), steps)) {
                userChanged(*date);
            }
        }
    }
    if (date_ != before_) {
        sendActionsForControlEvents(ControlEvents::ValueChanged);
    }
}

void DatePicker::touchesCancelled(const TouchSet&, const Event&) {
    if (!dragging_) {
        return;
    }
    dragging_ = false;
    const std::shared_ptr<Responder> keep = weak_from_this().lock();
    // Cancelling does not restore the earlier date, so a change made by the drag is still
    // reported.
    if (date_ != before_) {
        sendActionsForControlEvents(ControlEvents::ValueChanged);
    }
}

// Drawing.

void DatePicker::draw(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    const double third = b.size.width / 3;
    const double middle = b.midY();
    context.setFillColor(textColor_.withAlpha(textColor_.a * 0.08));
    context.fillRect({b.origin.x, middle - kRowHeight / 2, b.size.width, kRowHeight});

    TextStyle style;
    style.font = Font::systemFont(20);
    style.alignment = TextAlignment::Center;
    style.numberOfLines = 1;
    style.lineBreakMode = LineBreakMode::Clip;
    // Rounding up covers the height with rows; those reaching past the edge are cut off by the
    // clipping set in the constructor.
    const int rowsEachSide = static_cast<int>(std::ceil((b.size.height / 2) / kRowHeight));
    for (int wheel = 0; wheel < 3; ++wheel) {
        for (int row = -rowsEachSide; row <= rowsEachSide; ++row) {
            // The cast needs Wheel to number year, month and day as 0, 1 and 2, the order
            // wheelText also uses.
            const auto date = stepped(date_, static_cast<Wheel>(wheel), row);
            const auto c = date ? calendar_.components(*date) : std::nullopt;
            if (!c) {
                continue;
            }
            const int value = wheel == 0 ? c->year : wheel == 1 ? c->month : c->day;
            // Rows beyond the limits are still drawn, only fainter, though a drag to one stops at
            // the limit.
            const bool outside = clamped(*date) != *date;
            style.color = textColor_.withAlpha(textColor_.a * (row == 0 ? 1.0 : outside ? 0.2 : 0.45));
            const double y = middle - kRowHeight / 2 + row * kRowHeight;
            context.drawText(wheelText(value, wheel), {b.origin.x + wheel * third, y + 5, third, kRowHeight - 5}, style);
        }
    }
}

}  // namespace kit
