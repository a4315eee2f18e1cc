#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace sandbox {

// A small deterministic generator (SplitMix64) for the generated sample data: the same seed gives
// the same shops and statistics on every machine and at every start.
class SampleRandom {
public:
    explicit SampleRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next();
    // Uniform in [0, 1).
    double uniform();
    // Uniform in [low, high).
    double between(double low, double high);
    // Uniform in [0, count); 0 when count is 0.
    std::size_t below(std::size_t count);

    template <class T>
    const T& pick(const std::vector<T>& values) {
        return values[below(values.size())];
    }

    // One well-mixed number from several: the same inputs always give the same result.
    static std::uint64_t mix(std::initializer_list<std::uint64_t> values);
    // FNV-1a of the bytes.
    static std::uint64_t hashText(std::string_view text);
    // A number in [low, high) fixed by the key.
    static double spread(std::uint64_t key, double low, double high);

private:
    std::uint64_t state_;
};

}  // namespace sandbox
