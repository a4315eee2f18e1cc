#include "platform/ui/TextField.h"

#include "platform/core/Runtime.h"
#include "platform/ui/Keyboard.h"
#include "tests/platform/ui/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit {
namespace {

// A delegate that logs what it is asked and told, with answers the test sets.
class LoggingDelegate : public TextFieldDelegate {
public:
    bool textFieldShouldBeginEditing(TextField& f) override { return note("shouldBegin", f, allowBegin); }
    void textFieldDidBeginEditing(TextField& f) override { note("didBegin", f, true); }
    bool textFieldShouldEndEditing(TextField& f) override { return note("shouldEnd", f, allowEnd); }
    void textFieldDidEndEditing(TextField& f) override { note("didEnd", f, true); }
    bool textFieldShouldReturn(TextField& f) override { return note("shouldReturn", f, true); }

    bool allowBegin = true;
    bool allowEnd = true;
    std::vector<std::string> log;

private:
    bool note(const std::string& what, TextField& f, bool answer) {
        log.push_back(what + ":" + std::to_string(f.tag()));
        return answer;
    }
};

struct KeyboardNotice {
    std::string name;
    Rect begin;
    Rect end;
    double duration;
};

// Two fields in a window, and the keyboard notices posted.
class TextFieldEditing : public test::ControlTest {
protected:
    TextFieldEditing() {
        first = add(1, {20, 100, 200, 30});
        second = add(2, {20, 150, 200, 30});
        auto record = [this](const Notification& n) {
            notices.push_back({n.name, Keyboard::frameBegin(n.userInfo).value_or(Rect::null()),
                               Keyboard::frameEnd(n.userInfo).value_or(Rect::null()),
                               Keyboard::animationDuration(n.userInfo)});
        };
        NotificationCenter& center = env_.runtime().notificationCenter();
        showSubscription = center.addObserver(std::string(Keyboard::kWillShowNotification), record);
        hideSubscription = center.addObserver(std::string(Keyboard::kWillHideNotification), record);
    }

    std::shared_ptr<TextField> add(long tag, const Rect& frame) {
        auto field = std::make_shared<TextField>(frame);
        field->setTag(tag);
        field->setDelegate(delegate);
        window->addSubview(field);
        return field;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& n : notices) {
            out.push_back(n.name);
        }
        return out;
    }

    std::shared_ptr<LoggingDelegate> delegate = std::make_shared<LoggingDelegate>();
    std::shared_ptr<TextField> first;
    std::shared_ptr<TextField> second;
    std::vector<KeyboardNotice> notices;
    Subscription showSubscription;
    Subscription hideSubscription;
};

const std::string kShow(Keyboard::kWillShowNotification);
const std::string kHide(Keyboard::kWillHideNotification);

TEST_F(TextFieldEditing, ATapTakesTheKeyboardWhoseNoticesCarryItsFramesAndDuration) {
    tap({100, 115});
    EXPECT_TRUE(first->isFirstResponder());
    EXPECT_TRUE(first->isEditing());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].name, kShow);
    EXPECT_EQ(notices[0].begin, (Rect{0, 667, 375, 216}));
    EXPECT_EQ(notices[0].end, (Rect{0, 451, 375, 216}));
    EXPECT_DOUBLE_EQ(notices[0].duration, Keyboard::kAnimationDuration);
    settle(0.5);
    const auto keyboard = Keyboard::keyboardIn(*window);
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(keyboard->frame(), (Rect{0, 451, 375, 216}));

    first->resignFirstResponder();
    env_.runUntilIdle();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].name, kHide);
    EXPECT_EQ(notices[1].begin, (Rect{0, 451, 375, 216}));
    EXPECT_EQ(notices[1].end, (Rect{0, 667, 375, 216}));
    settle(0.5);
    EXPECT_FALSE(Keyboard::keyboardIn(*window));  // gone once it slid out
}

TEST_F(TextFieldEditing, MovingFromFieldToFieldShowsAgainWithoutHiding) {
    tap({100, 115});
    tap({100, 165});
    EXPECT_TRUE(second->isFirstResponder());
    EXPECT_EQ(names(), (std::vector<std::string>{kShow, kShow}));
    EXPECT_EQ(notices[1].begin, notices[1].end);  // already up
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"shouldBegin:1", "didBegin:1", "shouldBegin:2", "shouldEnd:1",
                                                       "didEnd:1", "didBegin:2"}));
}

TEST_F(TextFieldEditing, EndEditingOnASubtreeResignsAndForcingOverridesTheDelegate) {
    first->becomeFirstResponder();
    delegate->allowEnd = false;
    EXPECT_FALSE(window->endEditing(false));
    EXPECT_TRUE(first->isEditing());
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_FALSE(first->isEditing());
    EXPECT_FALSE(first->isFirstResponder());
    env_.runUntilIdle();
    EXPECT_EQ(names(), (std::vector<std::string>{kShow, kHide}));
    EXPECT_EQ(delegate->log.back(), "didEnd:1");
}

TEST_F(TextFieldEditing, ADelegateThatRefusesKeepsTheFieldFromEditing) {
    delegate->allowBegin = false;
    tap({100, 115});
    EXPECT_FALSE(first->isFirstResponder());
    EXPECT_TRUE(notices.empty());
}

TEST_F(TextFieldEditing, LeavingTheWindowEndsEditing) {
    first->becomeFirstResponder();
    first->removeFromSuperview();
    env_.runUntilIdle();
    EXPECT_FALSE(first->isEditing());
    EXPECT_EQ(names(), (std::vector<std::string>{kShow, kHide}));
}

TEST_F(TextFieldEditing, TypingComposingDeletingAndReturning) {
    std::vector<std::string> events;
    first->addTarget([&](Control&) { events.push_back("changed:" + first->text()); }, ControlEvents::EditingChanged);
    first->addTarget([&](Control&) { events.push_back("exit"); }, ControlEvents::EditingDidEndOnExit);
    int changeNotices = 0;
    const Subscription s = env_.runtime().notificationCenter().addObserver(
        std::string(TextField::kTextDidChangeNotification), [&](const Notification&) { ++changeNotices; },
        first.get());

    first->insertText("x");  // not editing: ignored
    first->becomeFirstResponder();
    first->insertText("ab");
    first->setMarkedText("zhong");
    EXPECT_EQ(first->text(), "ab");
    EXPECT_EQ(first->markedText(), "zhong");
    first->deleteBackward();  // the input method's business while composing
    first->insertText("中");
    EXPECT_EQ(first->markedText(), "");
    first->deleteBackward();
    first->insertText("\n");
    first->setText("set in code");

    EXPECT_EQ(events, (std::vector<std::string>{"changed:ab", "changed:ab中", "changed:ab", "exit"}));
    EXPECT_EQ(changeNotices, 3);
    EXPECT_EQ(delegate->log.back(), "shouldReturn:1");
    EXPECT_EQ(first->text(), "set in code");
}

struct PadCase {
    KeyboardType type;
    const char* typed;
    const char* kept;
};

TEST_F(TextFieldEditing, PadsAcceptOnlyWhatTheirKeysType) {
    for (const PadCase& c : std::vector<PadCase>{
             {KeyboardType::Default, "a1+b", "a1+b"},
             {KeyboardType::NumberPad, "a1+b2.", "12"},
             {KeyboardType::DecimalPad, "1.5x", "1.5"},
             {KeyboardType::PhonePad, "+86 139-x#", "+86139#"},
         }) {
        first->setText("");
        first->setKeyboardType(c.type);
        first->becomeFirstResponder();
        first->insertText(c.typed);
        EXPECT_EQ(first->text(), c.kept) << c.typed;
    }
}

TEST_F(TextFieldEditing, SecureEntryAndReturnKeyChangeWhileEditing) {
    first->becomeFirstResponder();
    first->insertText("pa55");
    first->setSecureTextEntry(true);
    EXPECT_EQ(first->displayedText(), "\u2022\u2022\u2022\u2022");
    first->setSecureTextEntry(false);
    EXPECT_EQ(first->displayedText(), "pa55");
    first->setReturnKeyType(ReturnKeyType::Go);
    EXPECT_EQ(Keyboard::keyboardIn(*window)->traits().returnKeyType, ReturnKeyType::Go);
    EXPECT_EQ(first->text(), "pa55");
}

}  // namespace
}  // namespace kit
