/*
 * Checks when a group hands its tasks to a queue: at once if nothing has entered, otherwise after
 * the last matching leave and in the order they were added. Tasks run only when the loop does, so
 * the checks come after runUntilIdle.
 */
#include "push/DispatchGroup.h"

#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zova::test::RuntimeTest;

class DispatchGroupTest : public RuntimeTest {
protected:
    kit::DispatchQueue& mainQueue() { return env_.runtime().mainQueue(); }
    std::vector<std::string> ran_;
};

TEST_F(DispatchGroupTest, AnEmptyGroupHandsTheTaskOnAtOnce) {
    DispatchGroup group;
    group.notify(mainQueue(), [this] { ran_.push_back("task"); });
    env_.runUntilIdle();
    EXPECT_EQ(ran_, std::vector<std::string>{"task"});
}

TEST_F(DispatchGroupTest, WaitsForTheLastLeave) {
    DispatchGroup group;
    group.enter();
    group.enter();
    group.notify(mainQueue(), [this] { ran_.push_back("first"); });
    group.notify(mainQueue(), [this] { ran_.push_back("second"); });
    // One of the two enters is still open, so running the loop must not release either task.
    group.leave();
    env_.runUntilIdle();
    EXPECT_TRUE(ran_.empty());
    EXPECT_FALSE(group.isEmpty());

    group.leave();
    env_.runUntilIdle();
    EXPECT_EQ(ran_, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(group.isEmpty());
}

TEST_F(DispatchGroupTest, AnUnmatchedLeaveDoesNotOpenALaterWait) {
    DispatchGroup group;
    // This leave must not be counted as -1: the enter below would then bring the count to 0 and
    // the task would run without waiting.
    group.leave();
    group.enter();
    group.notify(mainQueue(), [this] { ran_.push_back("task"); });
    env_.runUntilIdle();
    EXPECT_TRUE(ran_.empty());
    group.leave();
    env_.runUntilIdle();
    EXPECT_EQ(ran_.size(), 1u);
}

}  // namespace
