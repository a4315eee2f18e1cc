#pragma once

#include <functional>
#include <random>

namespace zova::test {

// A kill test's writer: forks a child that calls `write(i)` for i = 0, 1, 2, ... until it is
// killed, telling the parent after each call. runAndKill() waits for a random number (1 to 4) of
// finished writes, so that the signal lands at a random point of a later one, then kills the child
// with SIGKILL and reaps it.
//
// Fork only while this process runs no other thread; the child makes everything it uses itself
// and never returns.
class KilledWriter {
public:
    using Write = std::function<bool(int i)>;  // false ends the child with a failure

    // Returns whether the child ran and died by the signal (not by a failed write).
    static bool runAndKill(const Write& write, std::mt19937& random);
};

}  // namespace zova::test
