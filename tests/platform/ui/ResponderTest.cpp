/*
 * Checks which view holds the keyboard role in a window: how the role is taken, handed over,
 * refused and given up. Two fields share a form inside one window, and the window keeps a single
 * first responder. A field can be told to hold on, which blocks a normal handover but neither a
 * forced end of editing nor removal from the window.
 */
#include "platform/ui/Responder.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>

namespace kit {
namespace {

// A view that takes keyboard input, like a text field, and may refuse to let go of it.
class Field : public View {
public:
    using View::View;
    bool canBecomeFirstResponder() const override { return true; }
    // Tests set holdOn to make the field refuse; by default it lets go.
    bool canResignFirstResponder() const override { return !holdOn; }
    void insertText(const std::string& t) override { text += t; }
    void deleteBackward() override {
        // pop_back() on an empty string is undefined, hence the check.
        if (!text.empty()) text.pop_back();
    }
    void setMarkedText(const std::string& t) override { marked = t; }

    bool holdOn = false;
    std::string text;
    std::string marked;
};

class FirstResponder : public ::testing::Test {
protected:
    FirstResponder() {
        window->addSubview(form);
        form->addSubview(name);
        form->addSubview(phone);
    }

    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<View> form = std::make_shared<View>(Rect{0, 0, 300, 300});
    std::shared_ptr<Field> name = std::make_shared<Field>(Rect{0, 0, 100, 30});
    std::shared_ptr<Field> phone = std::make_shared<Field>(Rect{0, 40, 100, 30});
};

TEST_F(FirstResponder, OneResponderAtATimeAndOnlyInAWindow) {
    EXPECT_FALSE(form->becomeFirstResponder());  // plain views do not take the role
    EXPECT_TRUE(name->becomeFirstResponder());
    EXPECT_EQ(window->firstResponder(), name.get());
    // Taking the role makes the previous holder give it up first, so no explicit resign is needed.
    EXPECT_TRUE(phone->becomeFirstResponder());
    EXPECT_FALSE(name->isFirstResponder());
    EXPECT_TRUE(phone->isFirstResponder());

    // This field accepts the role but was never added to a window, so there is nobody to grant it.
    auto loose = std::make_shared<Field>();
    EXPECT_FALSE(loose->becomeFirstResponder());
}

TEST_F(FirstResponder, AResponderThatHoldsOnKeepsTheRole) {
    ASSERT_TRUE(name->becomeFirstResponder());
    name->holdOn = true;
    EXPECT_FALSE(phone->becomeFirstResponder());
    EXPECT_FALSE(name->resignFirstResponder());
    // Without force the refusal of the field decides, also when the request comes from a parent
    // view. With true, below, the refusal is overruled.
    EXPECT_FALSE(form->endEditing(false));
    EXPECT_TRUE(name->isFirstResponder());
    EXPECT_TRUE(form->endEditing(true));
    EXPECT_EQ(window->firstResponder(), nullptr);
}

TEST_F(FirstResponder, EndEditingOnlyReachesItsOwnSubtree) {
    ASSERT_TRUE(name->becomeFirstResponder());
    // The subtree of phone contains no first responder, so there is nothing to end: the call
    // succeeds and name keeps the role.
    EXPECT_TRUE(phone->endEditing(false));
    EXPECT_TRUE(name->isFirstResponder());
    EXPECT_TRUE(window->endEditing(false));
    EXPECT_FALSE(name->isFirstResponder());
}

TEST_F(FirstResponder, LeavingTheWindowGivesUpTheRole) {
    ASSERT_TRUE(phone->becomeFirstResponder());
    // The form is removed, not the field itself; leaving along with a parent counts as well.
    form->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(phone->isFirstResponder());
}

TEST_F(FirstResponder, LeavingTheWindowEndsTheRoleEvenOfAResponderThatHoldsOn) {
    ASSERT_TRUE(phone->becomeFirstResponder());
    phone->holdOn = true;
    phone->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr);
    // The role is free again: the refusal of the removed field does not block the next one.
    EXPECT_TRUE(name->becomeFirstResponder());
}

}  // namespace
}  // namespace kit
