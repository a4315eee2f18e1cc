#pragma once

#include <atomic>
#include <memory>
#include <utility>

namespace kit {

// The shared part of one registered observer; the source keeps it weakly.
struct SubscriptionState {
    virtual ~SubscriptionState() = default;
    std::atomic<bool> active{true};
};

// Owns one observer registration: the observer is removed when its subscription is destroyed or
// reset. Move-only.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<SubscriptionState> state) : state_(std::move(state)) {}
    ~Subscription() { reset(); }
    Subscription(Subscription&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            state_ = std::exchange(other.state_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void reset() {
        if (state_) state_->active = false;
        state_.reset();
    }
    explicit operator bool() const { return state_ != nullptr; }

private:
    std::shared_ptr<SubscriptionState> state_;
};

}  // namespace kit
