/*
 * Produces repeatable pseudo-random numbers from a 64-bit state. The instance methods all draw
 * through next(), so the order of calls decides the values, while the static ones depend on their
 * arguments alone.
 */
#include "sandbox/SampleRandom.h"

namespace sandbox {
namespace {

std::uint64_t splitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, which a double holds exactly, so the result stays below 1.
double unit(std::uint64_t bits) { return static_cast<double>(bits >> 11) * 0x1.0p-53; }

}  // namespace

std::uint64_t SampleRandom::next() { return splitMix(state_); }

double SampleRandom::uniform() { return unit(next()); }

double SampleRandom::between(double low, double high) { return low + (high - low) * uniform(); }

std::size_t SampleRandom::below(std::size_t count) { return count == 0 ? 0 : static_cast<std::size_t>(next() % count); }

std::uint64_t SampleRandom::mix(std::initializer_list<std::uint64_t> values) {
    std::uint64_t state = 0x5A0F'C0DE'1234'5678ull;
    std::uint64_t result = 0;
    for (const std::uint64_t value : values) {
        // Each value enters the state left by the one before, so order matters; an empty list
        // gives 0.
        state ^= value;
        result = splitMix(state);
    }
    return result;
}

std::uint64_t SampleRandom::hashText(std::string_view text) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

double SampleRandom::spread(std::uint64_t key, double low, double high) {
    return low + (high - low) * unit(mix({key}));
}

}  // namespace sandbox
