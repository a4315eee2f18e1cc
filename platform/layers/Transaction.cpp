#include "platform/layers/Transaction.h"

#include "platform/core/Runtime.h"
#include "platform/core/TimerHandle.h"

#include <cmath>
#include <vector>

namespace kit {

namespace {

struct Scope {  // the settings of one transaction
    std::optional<double> duration;
    std::optional<std::optional<TimingFunction>> timing;
    std::optional<bool> disableActions;
};

// The platform's transaction state is process-wide; ours belongs to the main thread.
struct TransactionStack {
    Scope implicit;
    // Pending while the implicit transaction is open: it clears the implicit settings at the end
    // of the pass. Inactive once it ran, or when the loop it was set on has gone.
    TimerHandle implicitEnd;
    std::vector<Scope> explicitOnes;

    bool implicitIsOpen() const { return implicitEnd.isActive(); }
};

TransactionStack& stack() {
    static TransactionStack state;
    return state;
}

// The settings that a change made now writes to: the innermost begin(), else the implicit
// transaction, which is cleared at the end of the current pass of the loop.
Scope& current() {
    TransactionStack& s = stack();
    if (!s.explicitOnes.empty()) {
        return s.explicitOnes.back();
    }
    if (!s.implicitIsOpen()) {
        s.implicit = {};
        if (Runtime::exists()) {
            s.implicitEnd = Runtime::current().mainLoop().postAfter(Clock::Duration::zero(),
                                                                     [] { stack().implicit = {}; });
        }
    }
    return s.implicit;
}

// The innermost setting of a kind, looking outwards from the innermost transaction.
template <class T>
std::optional<T> lookup(std::optional<T> Scope::*member) {
    const TransactionStack& s = stack();
    for (auto it = s.explicitOnes.rbegin(); it != s.explicitOnes.rend(); ++it) {
        if ((*it).*member) {
            return (*it).*member;
        }
    }
    return s.implicitIsOpen() ? s.implicit.*member : std::nullopt;
}

}  // namespace

void Transaction::begin() {
    stack().explicitOnes.emplace_back();
}

void Transaction::commit() {
    auto& explicitOnes = stack().explicitOnes;
    if (!explicitOnes.empty()) {
        explicitOnes.pop_back();
    }
}

double Transaction::animationDuration() {
    return lookup(&Scope::duration).value_or(kDefaultAnimationDuration);
}

void Transaction::setAnimationDuration(double seconds) {
    if (std::isfinite(seconds) && seconds >= 0) {
        current().duration = seconds;
    }
}

std::optional<TimingFunction> Transaction::animationTimingFunction() {
    return lookup(&Scope::timing).value_or(std::nullopt);
}

void Transaction::setAnimationTimingFunction(std::optional<TimingFunction> function) {
    current().timing = std::move(function);
}

bool Transaction::disableActions() {
    return lookup(&Scope::disableActions).value_or(false);
}

void Transaction::setDisableActions(bool disable) {
    current().disableActions = disable;
}

}  // namespace kit
