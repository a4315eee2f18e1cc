/*
 * Drives text fields through taps, key presses and direct calls, and checks the text, the
 * selection, the delegate calls and the keyboard notices that follow. The first fixture has two
 * fields sharing one logging delegate and records show and hide notices, which suits tests of
 * focus and typing. The second has a single field whose delegate logs proposed edits and can
 * refuse them by length. Its tests call edit to load text and clear the logs, then press to send
 * named keys, so what is logged afterwards comes from the keys and calls under test.
 */
#include "platform/ui/TextField.h"

#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/ui/Key.h"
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
    // Logs the call with the field's tag, as in "didEnd:1", and hands the answer back. The tag
    // tells the two fields apart, as they share one delegate and thus one log.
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
    // The delegate has its initializer at the member, so it exists before this body runs and add
    // can hand it to both fields.
    TextFieldEditing() {
        first = add(1, {20, 100, 200, 30});
        second = add(2, {20, 150, 200, 30});
        auto record = [this](const Notification& n) {
            // A frame absent from the notice is recorded as the null rect, so a test comparing
            // frames fails on it instead of reading an empty optional.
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

    // Just the notice names in the order they came, for tests that care about the sequence and not
    // the frames.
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
    // Both subscriptions are declared after notices, so they are destroyed before the vector that
    // the observer writes to.
    Subscription showSubscription;
    Subscription hideSubscription;
};

const std::string kShow(Keyboard::kWillShowNotification);
const std::string kHide(Keyboard::kWillHideNotification);

TEST_F(TextFieldEditing, ATapTakesTheKeyboardWhoseNoticesCarryItsFramesAndDuration) {
    // The point lies in the first field, which spans y 100 to 130; the second spans 150 to 180, so
    // a tap at y 165 hits that one.
    tap({100, 115});
    EXPECT_TRUE(first->isFirstResponder());
    EXPECT_TRUE(first->isEditing());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].name, kShow);
    // The keyboard starts just below the window's bottom edge at 667 and rises by its height: 667
    // − 216 = 451.
    EXPECT_EQ(notices[0].begin, (Rect{0, 667, 375, 216}));
    EXPECT_EQ(notices[0].end, (Rect{0, 451, 375, 216}));
    EXPECT_DOUBLE_EQ(notices[0].duration, Keyboard::kAnimationDuration);
    // Lets the slide finish before the keyboard view's own frame is compared with the end frame
    // announced.
    settle(0.5);
    const auto keyboard = Keyboard::keyboardIn(*window);
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(keyboard->frame(), (Rect{0, 451, 375, 216}));

    first->resignFirstResponder();
    // Resigning is a direct call here, so the loop has to run before the hide notice is looked
    // for.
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
    // The new field is asked first, and only then is the old one asked to let go. The old field
    // has ended before the new one begins, so the two are not reported as editing at once.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"shouldBegin:1", "didBegin:1", "shouldBegin:2", "shouldEnd:1",
                                                       "didEnd:1", "didBegin:2"}));
}

TEST_F(TextFieldEditing, EndEditingOnASubtreeResignsAndForcingOverridesTheDelegate) {
    first->becomeFirstResponder();
    delegate->allowEnd = false;
    // Without force the delegate's refusal stands and the call reports false; with force the
    // refusal is overridden, yet didEnd is still sent. The refused attempt posts no hide notice,
    // which is why one show and one hide remain at the end.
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
    // The fixture's shared pointer keeps the field alive after removal, so its state can still be
    // read.
    first->removeFromSuperview();
    env_.runUntilIdle();
    EXPECT_FALSE(first->isEditing());
    EXPECT_EQ(names(), (std::vector<std::string>{kShow, kHide}));
}

// Follows one field through a whole typing session. Three steps change the text: "ab" typed, 中
// committed and 中 deleted. Composing, the delete during composing, the return key and setText add
// no change event, so the events and the notices both count three.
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
    // Committing text replaces the marked "zhong" and ends the composing, so the next delete acts
    // on the text again.
    first->insertText("中");
    EXPECT_EQ(first->markedText(), "");
    first->deleteBackward();
    // A line break counts as the return key: the delegate is asked, the exit event fires and
    // nothing is added to the text.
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

// Each string goes in as one insertText call and is filtered character by character instead of
// being refused whole: the number pad turns "a1+b2." into "12", while the phone pad keeps + and #
// but drops the space, the hyphen and the x.
TEST_F(TextFieldEditing, PadsAcceptOnlyWhatTheirKeysType) {
    for (const PadCase& c : std::vector<PadCase>{
             {KeyboardType::Default, "a1+b", "a1+b"},
             {KeyboardType::NumberPad, "a1+b2.", "12"},
             {KeyboardType::DecimalPad, "1.5x", "1.5"},
             {KeyboardType::PhonePad, "+86 139-x#", "+86139#"},
         }) {
        // The same field serves all cases, so the text of the previous round must go first.
        // Nothing resigns it between rounds, so later keyboard types are set while it is already
        // editing.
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
    // One bullet per character of "pa55". Only the display changes, since the text comes back in
    // full once secure entry is off.
    EXPECT_EQ(first->displayedText(), "\u2022\u2022\u2022\u2022");
    first->setSecureTextEntry(false);
    EXPECT_EQ(first->displayedText(), "pa55");
    first->setReturnKeyType(ReturnKeyType::Go);
    // Read from the keyboard already on screen, so a change made during editing has to reach it.
    EXPECT_EQ(Keyboard::keyboardIn(*window)->traits().returnKeyType, ReturnKeyType::Go);
    EXPECT_EQ(first->text(), "pa55");
}


// Caret, selection and clipboard: the field being edited, a delegate that logs the changes put to
// it and may hold the text to a number of UTF-16 units, and the window's clipboard.
class LimitingDelegate : public TextFieldDelegate {
public:
    // Logs the proposal as "location,length:replacement" before answering, so refused edits are
    // listed too. The answer rests on the length the text would have: 5 units with 3 pasted over
    // an empty range give 8, which a limit of 6 refuses.
    bool textFieldShouldChangeCharacters(TextField& field, Utf16Range range, const std::string& replacement) override {
        asked.push_back(std::to_string(range.location) + "," + std::to_string(range.length) + ":" + replacement);
        return utf16Length(field.text()) - range.length + utf16Length(replacement) <= limit;
    }

    // Far above the texts used here, so edits pass unless a test lowers it.
    std::size_t limit = 100;
    std::vector<std::string> asked;
};

class TextFieldCaret : public test::ControlTest {
protected:
    TextFieldCaret() {
        field->setDelegate(delegate);
        window->addSubview(field);
        field->addTarget([this](Control&) { changes.push_back(field->text()); }, ControlEvents::EditingChanged);
    }

    // Starts a case with the caret at the end of the text. The logs are cleared last, so that
    // nothing from the set-up counts as a change made by the test.
    void edit(const std::string& text) {
        field->setText(text);
        field->becomeFirstResponder();
        changes.clear();
        delegate->asked.clear();
    }

    // Takes chords separated by spaces, such as "home shift+right", and sends them one at a time.
    // An unknown name ends this helper with a failure, but the calling test goes on, as a fatal
    // assertion leaves just the function it stands in.
    void press(std::string_view names) {
        for (const auto& name : split(names, " ")) {
            const auto chord = keyChordNamed(name);
            ASSERT_TRUE(chord) << name;
            field->keyPressed(chord->key, chord->modifiers);
        }
    }

    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect{20, 100, 300, 30});
    std::shared_ptr<LimitingDelegate> delegate = std::make_shared<LimitingDelegate>();
    std::vector<std::string> changes;
};

struct CaretCase {
    const char* text;
    const char* keys;
    Utf16Range selected;  // after the keys
    const char* typed;    // "X" typed then
};

// Shift keeps one end of the selection fixed and moves the other. In "abcd", left puts the caret
// at 3 and two shift+left move the free end to 1, giving {1, 2}, so the typed X replaces "bc".
// Ranges count UTF-16 units while the arrows step over whole characters: the thumb with its skin
// tone is four units but takes one press.
TEST_F(TextFieldCaret, ArrowsHomeAndEndMoveByWholeCharactersAndShiftSelects) {
    for (const CaretCase& c : std::vector<CaretCase>{
             {"abc", "left left", {1, 0}, "aXbc"},
             {"abc", "right", {3, 0}, "abcX"},                     // at the end already
             {"abc", "home left", {0, 0}, "Xabc"},                 // at the start already
             {"abc", "home end", {3, 0}, "abcX"},
             {"ae\u0301", "left", {1, 0}, "aXe\u0301"},            // e and its accent are one
             {"a\U0001F44D\U0001F3FDb", "left left", {1, 0}, "aX\U0001F44D\U0001F3FDb"},  // thumb and its skin tone
             {"中文字", "left left", {1, 0}, "中X文字"},
             {"abcd", "left shift+left shift+left", {1, 2}, "aXd"},
             {"abcd", "home shift+right shift+right right", {2, 0}, "abXcd"},  // collapses to the end
             {"abcd", "shift+home left", {0, 0}, "Xabcd"},                      // ...or to the start
             {"abcd", "left shift+left shift+right", {3, 0}, "abcXd"},
             {"abcd", "left left shift+end", {2, 2}, "abX"},
             {"abc", "home ctrl+a", {0, 3}, "X"},
             {"abc", "up down a v", {3, 0}, "abcX"},  // not keys of a one-line field; letters need ctrl
         }) {
        edit(c.text);
        press(c.keys);
        EXPECT_EQ(field->selectedRange(), c.selected) << c.text << " / " << c.keys;
        // Typing shows where the caret really is, and that a selection is replaced, beyond what
        // selectedRange reports.
        field->insertText("X");
        EXPECT_EQ(field->text(), c.typed) << c.text << " / " << c.keys;
    }
}

TEST_F(TextFieldCaret, DeleteTakesTheSelectionOrTheWholeCharacterBeforeTheCaret) {
    edit("abcd");
    press("left shift+left shift+left");
    // The selection {1, 2} covers "bc", so this one delete takes both and leaves the caret at 1,
    // behind the a.
    field->deleteBackward();
    EXPECT_EQ(field->text(), "ad");
    EXPECT_EQ(field->selectedRange(), (Utf16Range{1, 0}));
    field->deleteBackward();
    field->deleteBackward();  // at the start: nothing
    EXPECT_EQ(field->text(), "d");

    edit("x\U0001F1E8\U0001F1F3e\u0301");  // a flag of two letters, an accented e
    field->deleteBackward();
    EXPECT_EQ(field->text(), "x\U0001F1E8\U0001F1F3");
    field->deleteBackward();
    EXPECT_EQ(field->text(), "x");
    // Two entries, since edit cleared the log after the first half of the test.
    EXPECT_EQ(changes, (std::vector<std::string>{"x\U0001F1E8\U0001F1F3", "x"}));
}

// Runs one number through copy, cut and paste. Copying leaves both text and selection alone, so
// the ctrl+x that follows cuts the same "139" without selecting it again, and the change log has
// no entry for the copy.
TEST_F(TextFieldCaret, CopyCutAndPasteGoThroughTheWindowsClipboard) {
    edit("13912345678");
    press("ctrl+v");  // an empty clipboard: nothing happens
    EXPECT_TRUE(changes.empty());
    press("home shift+right shift+right shift+right ctrl+c");
    EXPECT_EQ(window->clipboard().text(), "139");
    EXPECT_EQ(field->text(), "13912345678");
    press("ctrl+x");
    EXPECT_EQ(field->text(), "12345678");
    press("end ctrl+v");
    EXPECT_EQ(field->text(), "12345678139");
    press("ctrl+a ctrl+v");  // over the selection
    EXPECT_EQ(field->text(), "139");
    EXPECT_EQ(changes, (std::vector<std::string>{"12345678", "12345678139", "139"}));

    window->clipboard().setText("+86 139-1234\n5678");
    field->setKeyboardType(KeyboardType::NumberPad);
    // The plus, the space, the hyphen and the line break are dropped, and the digits behind the
    // break still arrive, so a pasted break does not act as the return key.
    press("ctrl+a ctrl+v");  // pasted as the pad would type it
    EXPECT_EQ(field->text(), "8613912345678");

    field->resignFirstResponder();
    press("ctrl+a ctrl+x");  // not editing: nothing
    EXPECT_EQ(field->text(), "8613912345678");
}

TEST_F(TextFieldCaret, SecureEntryPastesButNeverCopiesOrCuts) {
    field->setSecureTextEntry(true);
    edit("secret");
    // A known value put there beforehand shows that neither copy nor cut writes to the clipboard.
    window->clipboard().setText("before");
    press("ctrl+a ctrl+c");
    press("ctrl+x");
    EXPECT_EQ(window->clipboard().text(), "before");
    // Cut must leave the text too; otherwise the characters would be lost without a copy. The
    // selection also survives, so the paste below replaces the whole text.
    EXPECT_EQ(field->text(), "secret");
    press("ctrl+v");
    EXPECT_EQ(field->text(), "before");
}

TEST_F(TextFieldCaret, EveryChangeIsPutToTheDelegateWithTheReplacedRange) {
    edit("\U0001F600ab");  // the emoji counts two UTF-16 units
    // The emoji takes units 0 and 1, so a is at 2 and b at 3. The keys select a as {2, 1}.
    press("left shift+left");
    field->insertText("中");
    press("home shift+right");
    field->deleteBackward();
    window->clipboard().setText("xyz");
    press("ctrl+v");
    // The delete is put as the whole emoji, {0, 2}, with an empty replacement, and the paste as an
    // empty range at 0 because the caret stayed there.
    EXPECT_EQ(delegate->asked, (std::vector<std::string>{"2,1:中", "0,2:", "0,0:xyz"}));
    EXPECT_EQ(field->text(), "xyz中b");

    // A delegate that holds the text to 6 units refuses a paste or typing beyond it, whole.
    delegate->limit = 6;
    // The text has 5 units: pasting "xyz" would make 8 and typing "12" 7, so both are refused and
    // leave no change entry. A single "1" makes exactly 6 and passes.
    press("end ctrl+v");
    field->insertText("12");
    EXPECT_EQ(field->text(), "xyz中b");
    field->insertText("1");
    EXPECT_EQ(field->text(), "xyz中b1");
    EXPECT_EQ(changes, (std::vector<std::string>{"\U0001F600中b", "中b", "xyz中b", "xyz中b1"}));
}

TEST_F(TextFieldCaret, TheCaretGoesToTheEndWhenTheTextIsSetOrEditingBegins) {
    edit("abc");
    press("home");
    field->setText("defg");
    // Had the caret stayed at the start after home, the X would land before the d. Typing Y after
    // editing begins again checks the same thing for focus.
    field->insertText("X");
    EXPECT_EQ(field->text(), "defgX");
    press("home");
    field->resignFirstResponder();
    field->becomeFirstResponder();
    field->insertText("Y");
    EXPECT_EQ(field->text(), "defgXY");

    field->setSelectedRange({1, 2});
    EXPECT_EQ(field->selectedRange(), (Utf16Range{1, 2}));
    // The text "defgXY" has 6 units, so from 4 on a length of 50 is cut to 2.
    field->setSelectedRange({4, 50});  // cut at the end
    EXPECT_EQ(field->selectedRange(), (Utf16Range{4, 2}));
    field->setText("\U0001F600z");
    field->setSelectedRange({1, 0});  // inside the emoji: before it
    EXPECT_EQ(field->selectedRange(), (Utf16Range{0, 0}));
    field->setSelectedRange({0, 1});  // ...and out to its end
    EXPECT_EQ(field->selectedRange(), (Utf16Range{0, 2}));
}

}  // namespace
}  // namespace kit
