/*
 * Drags and taps the three wheels of a date picker and reads the resulting date back as calendar
 * components. Positions are fixed: the fixture's constants give an x inside each wheel and the y
 * of the middle row, and offsets are whole multiples of the row height. ValueChanged events are
 * counted, so the tests can tell a change by finger from one made in code.
 */
#include "platform/ui/DatePicker.h"

#include "tests/platform/ui/ControlTestSupport.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

// A picker across the lower part of the screen: its middle row at y 508, the wheels in thirds.
class DatePickerWheels : public test::ControlTest {
protected:
    DatePickerWheels() {
        picker = std::make_shared<DatePicker>(Rect{0, 400, 375, 216});
        picker->addTarget([this](Control&) { ++changes; }, ControlEvents::ValueChanged);
        window->addSubview(picker);
    }

    Date at(int year, int month, int day, int hour = 10) const {
        // The result is dereferenced unchecked, so callers must pass dates that exist. Minutes are
        // fixed at 30.
        return *calendar.dateFromComponents({year, month, day, hour, 30, 0, 0});
    }

    DateComponents shown() const { return *calendar.components(picker->date()); }

    static constexpr double kYear = 60;
    static constexpr double kMonth = 187;
    static constexpr double kDay = 320;
    static constexpr double kMiddle = 508;

    Calendar calendar;
    std::shared_ptr<DatePicker> picker;
    int changes = 0;
};

TEST_F(DatePickerWheels, DraggingAWheelMovesItARowPerRowHeightAndKeepsTheTime) {
    picker->setDate(at(2024, 1, 30));
    EXPECT_EQ(changes, 0);  // set in code
    // Two rows up moves two days on, from 30 January over the month's end to 1 February. The
    // single change expected below covers the whole drag.
    drag({kDay, kMiddle}, {kDay, kMiddle - 2 * DatePicker::kRowHeight}, 8);
    EXPECT_EQ(shown(), (DateComponents{2024, 2, 1, 10, 30, 0, shown().weekday}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picker->displayedTexts(), (std::array<std::string, 3>{"2024年", "2月", "1日"}));
}

TEST_F(DatePickerWheels, ATapAboveOrBelowTheMiddleStepsByOneAndMonthsKeepTheDayInRange) {
    picker->setDate(at(2024, 1, 31));
    tap({kMonth, kMiddle + DatePicker::kRowHeight});
    EXPECT_EQ(shown().month, 2);
    EXPECT_EQ(shown().day, 29);  // 2024 is a leap year
    tap({kYear, kMiddle - DatePicker::kRowHeight});
    EXPECT_EQ(shown().year, 2023);
    EXPECT_EQ(shown().day, 28);
    tap({kDay, kMiddle});  // the middle row: nothing
    EXPECT_EQ(changes, 2);
}

TEST_F(DatePickerWheels, DatesOutsideTheRangeComeBackToItsEnds) {
    // An hour earlier than the other dates, so that coming back to the minimum must restore its
    // time as well as its day.
    const Date minimum = at(2024, 5, 17, 9);
    picker->setMinimumDate(minimum);
    picker->setMaximumDate(at(2024, 12, 31));
    picker->setDate(at(2020, 1, 1));
    EXPECT_EQ(picker->date(), minimum);
    tap({kDay, kMiddle - DatePicker::kRowHeight});  // a day earlier: before the minimum
    EXPECT_EQ(picker->date(), minimum);
    EXPECT_EQ(changes, 0);  // nothing changed
    // Three years on would be 17 May 2027, past the maximum, so the date stops at 31 December
    // 2024.
    drag({kYear, kMiddle}, {kYear, kMiddle - 3 * DatePicker::kRowHeight}, 6);
    EXPECT_EQ(picker->date(), at(2024, 12, 31));
    EXPECT_EQ(changes, 1);
}

TEST_F(DatePickerWheels, ADisabledPickerIgnoresTouches) {
    picker->setDate(at(2024, 3, 3));
    picker->setEnabled(false);
    tap({kDay, kMiddle + DatePicker::kRowHeight});
    EXPECT_EQ(shown().day, 3);
}

}  // namespace
}  // namespace kit
