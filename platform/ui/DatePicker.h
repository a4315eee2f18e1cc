#pragma once

#include "platform/core/Calendar.h"
#include "platform/core/Date.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Control.h"

#include <array>
#include <optional>

namespace kit {

// A date picker in the platform's date mode: three wheels, year, month and day ("2024年",
// "5月", "17日"), in the device's calendar and time zone, the chosen row in the middle and its
// neighbours above and below. Dragging a wheel up or down moves it a row per row height; a tap
// above or below the middle steps it by one. The time of day of the date is kept. A date
// outside the minimum and maximum comes back to the nearest of them. A change by the user sends
// ValueChanged; setting the date in code does not. Main thread only.
class DatePicker : public Control {
public:
    static constexpr double kRowHeight = 32;

    DatePicker();
    explicit DatePicker(const Rect& frame);

    Date date() const { return date_; }
    // Clamped to the minimum and maximum.
    void setDate(Date date);
    const std::optional<Date>& minimumDate() const { return minimum_; }
    void setMinimumDate(std::optional<Date> date);
    const std::optional<Date>& maximumDate() const { return maximum_; }
    void setMaximumDate(std::optional<Date> date);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);

    // The wheels' texts for the date shown.
    std::array<std::string, 3> displayedTexts() const;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    enum class Wheel { Year = 0, Month = 1, Day = 2 };

    Date clamped(Date date) const;
    // The date with one wheel moved by `steps` rows (days kept within the month).
    std::optional<Date> stepped(Date from, Wheel wheel, long steps) const;
    Wheel wheelAt(double x) const;
    void userChanged(Date date);

    Calendar calendar_;
    Date date_;
    std::optional<Date> minimum_;
    std::optional<Date> maximum_;
    Color textColor_ = Color::black();

    // The drag in progress.
    bool dragging_ = false;
    bool moved_ = false;
    Wheel wheel_ = Wheel::Day;
    Point start_;
    Date startDate_;
    Date before_;
};

}  // namespace kit
