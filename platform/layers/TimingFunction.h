#pragma once

namespace kit {

// The pace of an animation: a cubic Bézier curve from (0, 0) to (1, 1) with two control points,
// mapping the fraction of the duration that has passed (x) to the fraction of the change shown
// (y). The named curves are the platform's; a value is found by solving the curve's x for the
// parameter numerically, to well below a thousandth of a pixel on any screen.
class TimingFunction {
public:
    // Control points (x1, y1) and (x2, y2); the x coordinates are kept within 0 and 1 so that the
    // curve stays a function of time.
    TimingFunction(double x1, double y1, double x2, double y2);

    static TimingFunction linear();
    static TimingFunction easeIn();          // (0.42, 0, 1, 1)
    static TimingFunction easeOut();         // (0, 0, 0.58, 1)
    static TimingFunction easeInEaseOut();   // (0.42, 0, 0.58, 1)
    // The platform's default curve (0.25, 0.1, 0.25, 1), used by implicit animations.
    static TimingFunction defaultCurve();

    // The fraction of the change at the fraction `t` of the time; t is clamped to 0…1.
    double valueAt(double t) const;

    double x1() const { return x1_; }
    double y1() const { return y1_; }
    double x2() const { return x2_; }
    double y2() const { return y2_; }

    friend bool operator==(const TimingFunction&, const TimingFunction&) = default;

private:
    // The curve's coordinates at the parameter s, as polynomials a·s³ + b·s² + c·s.
    double curveX(double s) const { return ((ax_ * s + bx_) * s + cx_) * s; }
    double curveY(double s) const { return ((ay_ * s + by_) * s + cy_) * s; }
    double slopeX(double s) const { return (3 * ax_ * s + 2 * bx_) * s + cx_; }
    double solveForParameter(double x) const;

    double x1_, y1_, x2_, y2_;
    double ax_, bx_, cx_, ay_, by_, cy_;
};

}  // namespace kit
