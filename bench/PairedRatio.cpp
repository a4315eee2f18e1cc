/*
 * Times two pieces of work against each other and boils the samples down to medians and quartiles.
 * A measurement first calibrates one iteration count, then uses it for both sides in every round,
 * so the division of their elapsed times needs no scaling. Calibration and rounds go through the
 * same timing helper, which keeps setup and cleanup off the clock. Nothing is stored in the object
 * between measurements; only the options are read.
 */
#include "bench/PairedRatio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace {

// Seconds from an arbitrary starting point, so only the difference of two readings of the same
// clock means anything.
double now(PairedRatio::Clock clock) {
    timespec time{};
    clock_gettime(clock == PairedRatio::Clock::ThreadCpu ? CLOCK_THREAD_CPUTIME_ID : CLOCK_MONOTONIC, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// The value at `fraction` of the way through sorted `values`, between neighbours.
double quantile(const std::vector<double>& sorted, double fraction) {
    // `sorted` must not be empty, as the unsigned size() - 1 would wrap. With 151 values and
    // fraction 0.25 the position is 37.5, giving the mean of elements 37 and 38.
    const double position = fraction * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    // Clamped so that fraction 1 doesn't read past the last element.
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double weight = position - static_cast<double>(below);
    return sorted[below] * (1 - weight) + sorted[above] * weight;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return quantile(values, 0.5);
}

}  // namespace

std::string PairedRatio::Result::withSpread(int decimals) const {
    char text[96];
    std::snprintf(text, sizeof text, "%.*f (IQR %.*f-%.*f)", decimals, ratio, decimals, lowerQuartile, decimals,
                  upperQuartile);
    return text;
}

PairedRatio::PairedRatio(Options options) : options_(options) {}

// `run` must be set, since calling an empty std::function throws.
double PairedRatio::timed(const Work& work, std::int64_t iterations) const {
    if (work.before) work.before();
    const double start = now(options_.clock);
    work.run(iterations);
    const double elapsed = now(options_.clock) - start;
    if (work.after) work.after();
    return elapsed;
}

std::int64_t PairedRatio::calibrate(const Work& variant, const Work& baseline) const {
    const double target = std::chrono::duration<double>(options_.roundTime).count();
    // A first call of each, untimed: one-time costs (caches, lazily made fixtures) stay out.
    timed(variant, 1);
    timed(baseline, 1);
    std::int64_t iterations = 1;
    for (;;) {
        const double slower = std::max(timed(variant, iterations), timed(baseline, iterations));
        // An eighth of the target is long enough to extrapolate from. For a 5 ms target the
        // threshold is 0.625 ms: if 32 iterations take 0.4 ms and 64 take 0.8 ms, doubling stops
        // at 64 and the result is 64 * 5 / 0.8 = 400. The cap ends the loop for work that never
        // registers on the clock.
        if (slower >= target / 8 || iterations >= (std::int64_t{1} << 40)) {
            // The floor of 1e-9 prevents division by zero when the cap was reached with no time
            // measured.
            const double scaled = static_cast<double>(iterations) * target / std::max(slower, 1e-9);
            return std::max<std::int64_t>(1, std::llround(scaled));
        }
        iterations *= 2;
    }
}

PairedRatio::Result PairedRatio::measure(const Work& variant, const Work& baseline) const {
    Result result;
    result.iterations = calibrate(variant, baseline);

    std::mt19937 random(std::random_device{}());
    std::bernoulli_distribution variantFirst(0.5);
    std::vector<double> ratios;
    std::vector<double> variantTimes;
    std::vector<double> baselineTimes;
    for (int round = 0; round < options_.rounds; ++round) {
        double variantTime = 0;
        double baselineTime = 0;
        if (variantFirst(random)) {
            variantTime = timed(variant, result.iterations);
            baselineTime = timed(baseline, result.iterations);
        } else {
            baselineTime = timed(baseline, result.iterations);
            variantTime = timed(variant, result.iterations);
        }
        // Skipping before any push keeps the three vectors the same length.
        if (baselineTime <= 0) continue;  // below the clock's resolution: no ratio to take
        ratios.push_back(variantTime / baselineTime);
        variantTimes.push_back(variantTime / static_cast<double>(result.iterations));
        baselineTimes.push_back(baselineTime / static_cast<double>(result.iterations));
    }
    result.rounds = static_cast<int>(ratios.size());
    // The figures stay zero and `rounds` is 0, which verdict() reports as "not measured";
    // quantile() also relies on this exit.
    if (ratios.empty()) return result;

    std::sort(ratios.begin(), ratios.end());
    // Taken over per-round ratios, so it can differ from variantSeconds / baselineSeconds, whose
    // medians may come from different rounds.
    result.ratio = quantile(ratios, 0.5);
    result.lowerQuartile = quantile(ratios, 0.25);
    result.upperQuartile = quantile(ratios, 0.75);
    result.variantSeconds = median(std::move(variantTimes));
    result.baselineSeconds = median(std::move(baselineTimes));
    return result;
}
