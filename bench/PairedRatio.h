#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// The cost of a variant of some work as a ratio of a baseline's, measured so that whatever else
// runs on the machine weighs on both alike. One calibration picks an iteration count for which the
// slower of the two takes about a round's time; then, round after round, both run that many
// iterations back to back, in an order drawn at random for each round. The ratio is the median of
// the rounds' ratios, and the interquartile range of those is its spread.
//
// Thread CPU time counts only what the measuring thread spends; use real time where part of the
// work runs on other threads.
class PairedRatio {
public:
    enum class Clock { ThreadCpu, Real };

    // One side of the comparison. `run` does the work `iterations` times and is timed as a whole;
    // `before` and `after` (either may be left empty) prepare and clear up around each run,
    // untimed. State carried from one run to the next is the caller's.
    struct Work {
        std::function<void(std::int64_t iterations)> run;
        std::function<void()> before = {};
        std::function<void()> after = {};
    };

    struct Options {
        Clock clock = Clock::ThreadCpu;
        std::chrono::microseconds roundTime{5000};  // for the slower of the two, in one round
        int rounds = 151;
    };

    struct Result {
        double ratio = 0;          // median of the rounds' variant / baseline
        double lowerQuartile = 0;  // of the rounds' ratios
        double upperQuartile = 0;
        double variantSeconds = 0;   // median time of one iteration
        double baselineSeconds = 0;  // median time of one iteration
        std::int64_t iterations = 0;  // of each, per round
        int rounds = 0;               // that gave a ratio; none: nothing was measured

        // "1.023 (IQR 1.011-1.036)", at the given number of decimals.
        std::string withSpread(int decimals = 3) const;
        const char* verdict(double goal) const {
            return rounds == 0 ? "not measured" : ratio <= goal ? "met" : "MISSED";
        }
    };

    explicit PairedRatio(Options options);
    PairedRatio() : PairedRatio(Options{}) {}

    Result measure(const Work& variant, const Work& baseline) const;

private:
    double timed(const Work& work, std::int64_t iterations) const;  // seconds
    std::int64_t calibrate(const Work& variant, const Work& baseline) const;

    Options options_;
};
