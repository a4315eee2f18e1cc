/*
 * Checks two ways of telling observers about events: named notifications with an optional sender,
 * and a value that reports its changes. In both, registering returns a subscription whose lifetime
 * is the registration, so the tests keep it in a local or an optional and end it by scope or
 * reset. Deliveries run inside post or set, so the results can be read right after the call.
 * Observers may drop subscriptions while being called, and threads may post and register at once.
 */
#include "platform/core/NotificationCenter.h"
#include "platform/core/Observable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kit {
namespace {

// Senders are told apart by address, so two equal ints serve as two senders. An observer with no
// sender hears both posts, while onlyA hears just the second. That post carries no user info, so
// the city lookup gives null and the text is "any:".
TEST(NotificationCenterTest, DeliversByNameAndSenderWithUserInfo) {
    NotificationCenter center;
    const int senderA = 0;
    const int senderB = 0;
    std::vector<std::string> seen;
    auto any = center.addObserver("finishLocate", [&](const Notification& n) {
        const Json* city = jsonMember(n.userInfo, "city");
        seen.push_back("any:" + (city ? city->get<std::string>() : std::string()));
    });
    auto onlyA = center.addObserver("finishLocate", [&](const Notification&) { seen.push_back("onlyA"); },
                                    &senderA);
    auto other = center.addObserver("other", [&](const Notification&) { seen.push_back("other"); });

    center.post("finishLocate", &senderB, Json{{"city", "北京"}});
    center.post("finishLocate", &senderA);
    EXPECT_EQ(seen, (std::vector<std::string>{"any:北京", "any:", "onlyA"}));
}

TEST(NotificationCenterTest, ObserverGoesAwayWithItsSubscription) {
    NotificationCenter center;
    int calls = 0;
    {
        auto token = center.addObserver("n", [&](const Notification&) { ++calls; });
        center.post("n");
    }
    center.post("n");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenterTest, RemovalDuringDeliveryIsSafeAndStopsLaterCalls) {
    NotificationCenter center;
    std::vector<std::string> seen;
    // Declared before the first observer, whose callback captures it by reference, and filled
    // afterwards so that its observer comes later in the delivery order.
    std::optional<Subscription> second;
    auto first = center.addObserver("n", [&](const Notification&) {
        seen.push_back("first");
        second.reset();  // removes the next observer mid-delivery
    });
    second.emplace(center.addObserver("n", [&](const Notification&) { seen.push_back("second"); }));
    std::optional<Subscription> self;
    self.emplace(center.addObserver("n", [&](const Notification&) {
        seen.push_back("self");
        // The last statement of the callback, so nothing captured is used once the registration is
        // gone.
        self.reset();  // removes itself while being called
    }));
    center.post("n");
    center.post("n");
    // In the first post, "first" removes "second" before its turn, then "self" runs once and
    // removes itself. The second post finds only "first".
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "self", "first"}));
}

TEST(ObservableTest, EverySetNotifiesWithOldAndNewIncludingTheSameValue) {
    Observable<std::string> city{"北京"};
    std::vector<std::pair<std::string, std::string>> changes;
    auto token = city.observe([&](const std::string& o, const std::string& n) { changes.emplace_back(o, n); });
    city.set("上海");
    city.set("上海");
    // Ends the observation but not the storage: the next set still changes the value, yet adds no
    // entry to the changes.
    token.reset();
    city.set("广州");
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{{"北京", "上海"}, {"上海", "上海"}}));
    EXPECT_EQ(city.get(), "广州");
}

TEST(ObservableTest, ObserverRemovingAnotherDuringDeliveryIsSafe) {
    Observable<int> value;
    int laterCalls = 0;
    std::optional<Subscription> later;
    // Removes the later observer before its turn in the first set, so it is never called. In the
    // second set the optional is already empty and reset does nothing.
    auto first = value.observe([&](int, int) { later.reset(); });
    later.emplace(value.observe([&](int, int) { ++laterCalls; }));
    value.set(1);
    value.set(2);
    EXPECT_EQ(laterCalls, 0);
}

// Registers, posts and unregisters in tight loops, since both subscriptions end with each pass.
// Observers therefore come and go while other threads are delivering.
TEST(NotificationCenterConcurrency, PostAndSubscribeFromManyThreads) {
    NotificationCenter center;
    Observable<int> value;
    std::atomic<int> delivered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                auto token = center.addObserver("n", [&](const Notification&) { ++delivered; });
                auto watch = value.observe([&](int, int) { ++delivered; });
                center.post("n");
                value.set(t * 1000 + i);
                (void)value.get();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // The minimum is 6 * 300 * 2 = 3600. The check is not for equality because a thread's post or
    // set also reaches observers that other threads hold at that instant.
    EXPECT_GE(delivered.load(), 6 * 300 * 2);  // each thread sees at least its own observers
}

}  // namespace
}  // namespace kit
