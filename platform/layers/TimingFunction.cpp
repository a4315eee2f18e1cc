#include "platform/layers/TimingFunction.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Far below what a screen can show, and within what Newton's method reaches in a few steps.
constexpr double kPrecision = 1e-10;

}  // namespace

TimingFunction::TimingFunction(double x1, double y1, double x2, double y2)
    : x1_(std::clamp(x1, 0.0, 1.0)), y1_(y1), x2_(std::clamp(x2, 0.0, 1.0)), y2_(y2) {
    // B(s) = 3(1−s)²s·P1 + 3(1−s)s²·P2 + s³, written as a polynomial in s.
    cx_ = 3 * x1_;
    bx_ = 3 * (x2_ - x1_) - cx_;
    ax_ = 1 - cx_ - bx_;
    cy_ = 3 * y1_;
    by_ = 3 * (y2_ - y1_) - cy_;
    ay_ = 1 - cy_ - by_;
}

TimingFunction TimingFunction::linear() { return {0, 0, 1, 1}; }
TimingFunction TimingFunction::easeIn() { return {0.42, 0, 1, 1}; }
TimingFunction TimingFunction::easeOut() { return {0, 0, 0.58, 1}; }
TimingFunction TimingFunction::easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
TimingFunction TimingFunction::defaultCurve() { return {0.25, 0.1, 0.25, 1}; }

double TimingFunction::valueAt(double t) const {
    if (!(t > 0)) {
        return 0;  // also for NaN
    }
    if (t >= 1) {
        return 1;
    }
    if (x1_ == y1_ && x2_ == y2_) {
        return t;  // control points on the diagonal: the curve is the diagonal itself
    }
    return curveY(solveForParameter(t));
}

double TimingFunction::solveForParameter(double x) const {
    // Newton's method from s = x converges in a few steps on the usual curves...
    double s = x;
    for (int i = 0; i < 8; ++i) {
        const double error = curveX(s) - x;
        if (std::abs(error) < kPrecision) {
            return s;
        }
        const double slope = slopeX(s);
        if (std::abs(slope) < 1e-6) {
            break;
        }
        s -= error / slope;
    }
    // ...and bisection finishes the flat cases: x(s) never decreases with control x within 0…1.
    double low = 0;
    double high = 1;
    s = x;
    while (high - low > kPrecision) {
        const double value = curveX(s);
        if (std::abs(value - x) < kPrecision) {
            break;
        }
        (value < x ? low : high) = s;
        s = (low + high) / 2;
    }
    return s;
}

}  // namespace kit
