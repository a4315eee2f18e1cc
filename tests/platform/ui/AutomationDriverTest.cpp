/*
 * Runs the automation driver, and the text scripts that steer it, against a small form in a
 * headless host. The fixture hands the driver the host's own window, pointer, compositor and loop,
 * so taps pass through hit testing and waits move the test clock. Driver tests change the form's
 * controls directly, call the driver, then compare its answer and lastError() with the form's
 * state, such as its tap count. Script tests parse text first and may run the steps on the same
 * driver; a failing step stops the run and its message begins with the line number.
 */
#include "platform/ui/AutomationDriver.h"

#include "platform/core/Files.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/Layer.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/Application.h"
#include "platform/ui/AutomationScript.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/Snapshots.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit {
namespace {

// A sign-in like screen: a title, a field, a button that counts its taps and a hidden label.
class FormScreen : public ViewController {
public:
    // The controls exist as soon as the screen does, before its view loads, so tests can reach
    // them at once. From top to bottom they take y 80 to 110, 140 to 180, 200 to 244 and 260 to
    // 290, which the covering views in the tests below are measured against.
    std::shared_ptr<Label> title = std::make_shared<Label>(Rect{20, 80, 335, 30});
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect{20, 140, 335, 40});
    std::shared_ptr<Button> button = std::make_shared<Button>(ButtonType::Custom, Rect{20, 200, 335, 44});
    std::shared_ptr<Label> hidden = std::make_shared<Label>(Rect{20, 260, 335, 30});
    int taps = 0;

protected:
    void viewDidLoad() override {
        view()->setBackgroundColor(Color::white());
        title->setText("登录");
        button->setTitle("确定", ControlState::Normal);
        button->setBackgroundColor(Color::blue());
        button->setTag(7);
        button->addTarget([this](Control&) { ++taps; }, ControlEvents::TouchUpInside);
        // The same text as the title, so a query for it matches twice once this label shows: the
        // title at index 0, this one at index 1.
        hidden->setText("登录");
        hidden->setHidden(true);
        field->setPlaceholder("手机号");
        for (const auto& v : std::vector<std::shared_ptr<View>>{title, field, button, hidden}) {
            view()->addSubview(v);
        }
    }
};

class Driving : public zova::test::RuntimeTest {
protected:
    Driving() {
        zova::test::pinFonts();
        app.window()->makeKeyAndVisible();
        app.setRootViewController(form);
    }

    Application app{nullptr};
    HeadlessHost host{app.window(), env_.loop(), env_.clock()};
    AutomationDriver driver{host.window(), host.pointer(), host.compositor(), env_.loop()};
    std::shared_ptr<FormScreen> form = std::make_shared<FormScreen>();
};

TEST_F(Driving, FindsTheViewsThatShowByTextClassOrTag) {
    EXPECT_EQ(driver.findViews(ViewQuery::withText("登录")), std::vector<std::shared_ptr<View>>{form->title});
    EXPECT_EQ(driver.findView(ViewQuery::withText("确定")), form->button);
    EXPECT_EQ(driver.findView(ViewQuery::withTag(7)), form->button);
    EXPECT_EQ(driver.findView(ViewQuery::withClassName("TextField")), form->field);
    // FormScreen is a view controller and not a view, so its class name matches nothing.
    EXPECT_EQ(driver.findView(ViewQuery::withClassName("FormScreen")), nullptr);
    EXPECT_FALSE(driver.findView(ViewQuery::withText("登录", 1)));
    // Once the second label shows, it is the second match.
    form->hidden->setHidden(false);
    EXPECT_EQ(driver.findView(ViewQuery::withText("登录", 1)), form->hidden);
    form->hidden->setHidden(true);

    form->title->setAlpha(0);
    EXPECT_FALSE(driver.findView(ViewQuery::withText("登录")));
    form->title->setAlpha(1);
    // Starts at x 400 in a window 375 wide, so the title is wholly off the screen though neither
    // hidden nor transparent.
    form->title->setFrame({400, 80, 100, 30});
    EXPECT_FALSE(driver.findView(ViewQuery::withText("登录")));
}

TEST_F(Driving, TapsGoThroughTheFingersPath) {
    EXPECT_TRUE(driver.tap(ViewQuery::withText("确定")));
    EXPECT_TRUE(driver.tap(ViewQuery::withTag(7)));
    EXPECT_EQ(form->taps, 2);

    EXPECT_FALSE(driver.tap(ViewQuery::withText("取消")));
    EXPECT_NE(driver.lastError().find("text \"取消\""), std::string::npos);

    // Something laid over the button takes the touch: the driver refuses, as a finger would miss.
    auto cover = std::make_shared<View>(Rect{0, 190, 375, 100});
    // The cover spans y 190 to 290 and so the whole button. It is given no colour: taking the
    // touch is enough to make the tap fail.
    app.window()->addSubview(cover);
    EXPECT_FALSE(driver.tap(*form->button));
    EXPECT_NE(driver.lastError().find("View"), std::string::npos);
    EXPECT_EQ(form->taps, 2);
}

TEST_F(Driving, TypingGoesToTheFirstResponder) {
    // No field has the focus yet, so there is nobody to type to. The tap below gives it to the
    // field.
    EXPECT_FALSE(driver.typeText("lost"));
    ASSERT_TRUE(driver.tap(*form->field));
    EXPECT_TRUE(form->field->isFirstResponder());
    EXPECT_TRUE(driver.typeText("张三"));
    EXPECT_TRUE(driver.typeText("x"));
    EXPECT_TRUE(driver.deleteBackward());
    EXPECT_EQ(form->field->text(), "张三");
}

TEST_F(Driving, ASecureFieldIsFoundByItsDotsNeverByItsText) {
    form->field->setSecureTextEntry(true);
    form->field->setText("Zova@1");
    // One dot for each of the six characters. Queries compare with this shown text, so the real
    // text matches again only after secure entry is off.
    EXPECT_EQ(AutomationDriver::textOf(*form->field), "\u2022\u2022\u2022\u2022\u2022\u2022");
    EXPECT_FALSE(driver.findView(ViewQuery::withText("Zova@1")));
    EXPECT_EQ(driver.findView(ViewQuery::withText("\u2022\u2022\u2022\u2022\u2022\u2022")), form->field);
    form->field->setSecureTextEntry(false);
    EXPECT_EQ(driver.findView(ViewQuery::withText("Zova@1")), form->field);
}

TEST_F(Driving, WaitingMovesTheClockUntilTheViewShows) {
    const auto start = env_.clock().now();
    // Only the wait below runs the loop, so the label can appear in time only if waiting itself
    // moves the clock.
    env_.loop().postAfter(seconds(2), [this] { form->hidden->setHidden(false); });
    EXPECT_TRUE(driver.waitForView(ViewQuery::withText("登录", 1), 5));
    const double waited = toSeconds(env_.clock().now() - start);
    EXPECT_GE(waited, 2);
    // The view is looked for at intervals, so it can be noticed up to one kPollInterval late; the
    // last term allows for rounding.
    EXPECT_LE(waited, 2 + AutomationDriver::kPollInterval + 1e-9);

    const auto before = env_.clock().now();
    EXPECT_FALSE(driver.waitForView(ViewQuery::withText("never"), 1));
    EXPECT_NEAR(toSeconds(env_.clock().now() - before), 1, AutomationDriver::kPollInterval);
    EXPECT_NE(driver.lastError().find("within 1 s"), std::string::npos);

    driver.advance(0.5);
    // Counted from the same start as the failed wait: 1 second there and 0.5 here.
    EXPECT_NEAR(toSeconds(env_.clock().now() - before), 1.5, AutomationDriver::kPollInterval);

    // Waiting for a view to go: an overlay that leaves after a second.
    const auto shown = env_.clock().now();
    env_.loop().postAfter(seconds(1), [this] { form->hidden->setHidden(true); });
    // With false the driver waits for the match to go. Hiding the label leaves the title as the
    // one match, so index 1 no longer exists and the wait ends.
    EXPECT_TRUE(driver.waitForView(ViewQuery::withText("登录", 1), 5, false));
    EXPECT_NEAR(toSeconds(env_.clock().now() - shown), 1, AutomationDriver::kPollInterval + 1e-9);
    EXPECT_FALSE(driver.waitForView(ViewQuery::withText("登录"), 0.5, false));
    EXPECT_NE(driver.lastError().find("a view still showed text \"登录\" after 0.5 s"), std::string::npos)
        << driver.lastError();
}

TEST_F(Driving, SnapshotsShowTheScreen) {
    const ImagePtr screen = driver.snapshot();
    ASSERT_TRUE(screen);
    // Point (30, 205) is just inside the button's top left corner and is read at pixel (60, 410).
    EXPECT_EQ(screen->pixel(2 * 30, 2 * 205), Color::blue());
    const auto file = env_.dataFolder() / "shots" / "form.png";
    EXPECT_TRUE(driver.writeSnapshot(file));
    EXPECT_TRUE(Files::exists(file));
    // A file stands where the folder should be.
    ASSERT_TRUE(Files::writeAtomically(env_.dataFolder() / "blocker", "x"));
    EXPECT_FALSE(driver.writeSnapshot(env_.dataFolder() / "blocker" / "form.png"));
    EXPECT_NE(driver.lastError().find("could not be written"), std::string::npos);
}

// Seeing what a person sees.

// A container that keeps every touch for itself, as a screen transition's container does.
class Swallower : public View {
public:
    using View::View;
    // The base class decides whether the point hits anything here, so a miss still passes by. Any
    // hit is then claimed by this view, which keeps the views inside it from getting the touch.
    View* hitTest(Point point, const Event* event) override { return View::hitTest(point, event) ? this : nullptr; }
};

TEST_F(Driving, ASlidingOrFadingViewShowsOnlyWhereItIsDrawnAndStepsWaitForItToRest) {
    // The title slides in from beyond the right edge: its model frame is in place at once.
    form->title->setFrame({400, 80, 335, 30});
    // The model frame jumps to x 20 at once while the drawn one starts at x 400, so a search by
    // model values would find the title too early.
    View::animateWithDuration(0.3, [this] { form->title->setFrame({20, 80, 335, 30}); });
    env_.loop().runUntilIdle();  // the first frame of the animation
    EXPECT_FALSE(driver.findView(ViewQuery::withText("登录")));
    const auto start = env_.clock().now();
    EXPECT_TRUE(driver.expectView(ViewQuery::withText("登录"), true));
    EXPECT_GE(toSeconds(env_.clock().now() - start), 0.3 - 1e-6);
    EXPECT_LE(toSeconds(env_.clock().now() - start), 0.3 + AutomationDriver::kPollInterval + 1e-9);

    // Fading in: transparent on the screen while the model says opaque.
    form->button->setAlpha(0);
    View::animateWithDuration(0.2, [this] { form->button->setAlpha(1); });
    env_.loop().runUntilIdle();
    EXPECT_FALSE(driver.findView(ViewQuery::withText("确定")));
    // A tap waits for the fade to end, then lands.
    EXPECT_TRUE(driver.tap(ViewQuery::withText("确定")));
    EXPECT_EQ(form->taps, 1);

    // tap-now acts at once: the button is still transparent, so nothing shows to tap.
    form->button->setAlpha(0);
    View::animateWithDuration(0.2, [this] { form->button->setAlpha(1); });
    EXPECT_FALSE(driver.tapNow(ViewQuery::withText("确定")));
    EXPECT_EQ(form->taps, 1);
}

TEST_F(Driving, AScreenThatNeverComesToRestFailsTheStepNamingWhatMoves) {
    BasicAnimation spin("opacity");
    spin.setFromValue(AnimatableValue(0.5));
    spin.setToValue(AnimatableValue(1.0));
    spin.setDuration(1);
    // Would keep a wait going without end if it counted, so waitForIdle must leave out animations
    // that repeat forever.
    spin.setRepeatCount(Animation::kRepeatForever);
    form->title->layer().addAnimation(spin, "spin");  // a spinner: never waited for
    EXPECT_TRUE(driver.waitForIdle());

    BasicAnimation slow("opacity");
    slow.setFromValue(AnimatableValue(0.5));
    slow.setToValue(AnimatableValue(1.0));
    // Twice the bound, so it is sure to be still running when the driver gives up. The message
    // names the view's class and the animation's key, "Button slow".
    slow.setDuration(2 * AutomationDriver::kIdleBound);
    form->button->layer().addAnimation(slow, "slow");
    EXPECT_FALSE(driver.expectView(ViewQuery::withText("确定"), true));
    EXPECT_NE(driver.lastError().find("Button slow"), std::string::npos) << driver.lastError();
}

TEST_F(Driving, AViewWhollyCoveredByOpaqueViewsInFrontDoesNotShow) {
    // Two opaque halves over the title: together they hide it.
    auto top = std::make_shared<View>(Rect{0, 70, 375, 25});
    // The halves cover y 70 to 95 and 95 to 120, and the title lies at 80 to 110. Neither hides it
    // alone, so the two areas have to be added up.
    auto bottom = std::make_shared<View>(Rect{0, 95, 375, 25});
    for (const auto& cover : {top, bottom}) {
        cover->setBackgroundColor(Color::white());
        app.window()->addSubview(cover);
    }
    EXPECT_FALSE(driver.findView(ViewQuery::withText("登录")));
    EXPECT_FALSE(driver.expectView(ViewQuery::withText("登录"), true));
    // Translucent, it hides nothing.
    bottom->setBackgroundColor(Color::white().withAlpha(0.5));
    EXPECT_TRUE(driver.findView(ViewQuery::withText("登录")));
    // Opaque but covering part: the title shows, though not whole.
    bottom->setBackgroundColor(Color::white());
    // Leaves the title's y 80 to 95 open and 95 to 110 covered. findView is content with a visible
    // part, while expectView asks for the whole.
    top->removeFromSuperview();
    EXPECT_TRUE(driver.findView(ViewQuery::withText("登录")));
    EXPECT_FALSE(driver.expectView(ViewQuery::withText("登录"), true));
    EXPECT_NE(driver.lastError().find("partly covered by a View"), std::string::npos) << driver.lastError();

    // A button partly covered is tapped where it shows.
    auto overButton = std::make_shared<View>(Rect{0, 190, 375, 30});
    // Covers the button's y 200 to 220 and leaves 220 to 244 for the tap.
    overButton->setBackgroundColor(Color::white());
    app.window()->addSubview(overButton);
    EXPECT_TRUE(driver.tap(ViewQuery::withText("确定")));
    EXPECT_EQ(form->taps, 1);
}

TEST_F(Driving, ATapMustReachTheViewOrWhatHandlesItsTouches) {
    // A label inside a button: the button takes the tap for it.
    auto inner = std::make_shared<Label>(Rect{10, 5, 100, 30});
    inner->setText("内");
    form->button->addSubview(inner);
    EXPECT_TRUE(driver.tap(ViewQuery::withText("内")));
    EXPECT_EQ(form->taps, 1);

    // A label in a view whose recognizer handles its taps.
    auto panel = std::make_shared<View>(Rect{0, 300, 375, 60});
    auto caption = std::make_shared<Label>(Rect{20, 10, 200, 30});
    caption->setText("私有库");
    panel->addSubview(caption);
    int panelTaps = 0;
    panel->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++panelTaps; }));
    form->view()->addSubview(panel);
    EXPECT_TRUE(driver.tap(ViewQuery::withText("私有库")));
    EXPECT_EQ(panelTaps, 1);

    // A container that swallows touches: the step fails naming it, and nothing is tapped.
    auto swallower = std::make_shared<Swallower>(Rect{0, 0, 375, 667});
    // The form's view moves from the window into the swallower, so a touch on the form now has to
    // pass through the container first.
    form->view()->removeFromSuperview();
    swallower->addSubview(form->view());
    app.window()->addSubview(swallower);
    EXPECT_FALSE(driver.tap(ViewQuery::withText("确定")));
    EXPECT_NE(driver.lastError().find("Swallower that holds it would swallow the touch"), std::string::npos)
        << driver.lastError();
    EXPECT_FALSE(driver.tap(ViewQuery::withText("私有库")));
    EXPECT_EQ(form->taps, 1);
    EXPECT_EQ(panelTaps, 1);
}

TEST_F(Driving, ATextCountsAsSeenOnlyWhenDrawnWhole) {
    // A frame and line break mode for the title, and what must follow. The reason is a part of
    // lastError() and is looked at when whole is false.
    struct Case {
        const char* name;
        Rect frame;
        LineBreakMode mode;
        bool whole;
        const char* reason;  // of expect when not whole
    };
    const Case cases[] = {
        {"fits", {20, 80, 335, 30}, LineBreakMode::TruncateTail, true, ""},
        // 20 points high for a 20-point font: the descenders and the underscore are cut.
        {"too low", {20, 80, 335, 20}, LineBreakMode::TruncateTail, false, "cut by its Label's bounds"},
        {"ellipsis", {20, 80, 40, 30}, LineBreakMode::TruncateTail, false, "shortened with an ellipsis"},
        {"clipped", {20, 80, 40, 30}, LineBreakMode::Clip, false, "cut by its Label's bounds"},
    };
    form->title->setFont(Font::systemFont(20));
    // The underscore and the letters p, y, g, j and q reach below the baseline, so a label too low
    // cuts ink as well as empty space.
    form->title->setText("peer_yp gjq");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->title->setFrame(c.frame);
        form->title->setLineBreakMode(c.mode);
        EXPECT_EQ(driver.expectView(ViewQuery::withText("peer_yp gjq"), true), c.whole);
        if (!c.whole) {
            EXPECT_NE(driver.lastError().find(c.reason), std::string::npos) << driver.lastError();
        }
        // expectCut must say the opposite of expectView in each case, so no layout here counts as
        // both or neither.
        EXPECT_EQ(driver.expectCut(ViewQuery::withText("peer_yp gjq")), !c.whole);
    }
    // A superview that clips cuts it too.
    form->title->setFrame({20, 80, 335, 30});
    auto clip = std::make_shared<View>(Rect{0, 0, 100, 100});
    // The clip is 100 by 100 and the title runs from x 20 to 355 and y 80 to 110, so its right
    // side and its last 10 points of height fall outside. The label itself has room enough: the
    // cut comes from the superview.
    clip->setClipsToBounds(true);
    form->title->removeFromSuperview();
    clip->addSubview(form->title);
    form->view()->addSubview(clip);
    EXPECT_FALSE(driver.expectView(ViewQuery::withText("peer_yp gjq"), true));
    EXPECT_NE(driver.lastError().find("cut by the clipping of a View"), std::string::npos) << driver.lastError();
}

TEST_F(Driving, LintListsWhatAPersonWouldSeeAmiss) {
    // The form must give no findings before it is spoilt, or the ones below could not be tied to
    // the changes.
    EXPECT_TRUE(driver.lint()) << driver.lastError();

    // A text cut without an ellipsis, two texts over each other, a button under another.
    form->title->setLineBreakMode(LineBreakMode::Clip);
    form->title->setText("一个放不下的很长很长很长很长很长很长很长很长的标题");
    auto over = std::make_shared<Label>(Rect{20, 140, 335, 40});
    over->setText("重叠的字");
    form->view()->addSubview(over);  // over the field's placeholder
    // The lid lies at y 212 to 232, and the button's centre at 200 + 44 / 2 = 222.
    auto lid = std::make_shared<Button>(ButtonType::Custom, Rect{0, 212, 375, 20});  // over its centre
    lid->setTitle("盖子", ControlState::Normal);
    form->view()->addSubview(lid);

    EXPECT_FALSE(driver.lint());
    const std::string& found = driver.lastError();
    EXPECT_NE(found.find("is cut by its Label's bounds"), std::string::npos) << found;
    EXPECT_NE(found.find("the texts \"手机号\" and \"重叠的字\" are drawn over each other"), std::string::npos) << found;
    EXPECT_NE(found.find("the Button \"确定\" is covered by the Button \"盖子\""), std::string::npos) << found;

    // Findings that name an excused text are left aside.
    EXPECT_FALSE(driver.lint({"重叠的字", "盖子"}));
    // Excusing both labels still leaves the cut title, so lint passes only when that text is
    // listed as well.
    EXPECT_TRUE(driver.lint({"重叠的字", "盖子", "一个放不下的很长很长很长很长很长很长很长很长的标题"})) << driver.lastError();

    std::string error;
    const auto script = AutomationScript::parse("lint except 重叠的字 盖子\n", error);
    ASSERT_TRUE(script) << error;
    EXPECT_FALSE(script->run(driver, error));
    EXPECT_NE(error.find("line 1: lint: the text"), std::string::npos) << error;
}

// Scripts.

TEST(AutomationScriptParsing, RefusesMalformedLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;  // null: parses
    };
    const Case cases[] = {
        {"# only a comment\n\n  tap 确定\n", nullptr},
        {"tap text=\"a b\" 2\nwait class=Button\nwait tag=-3 0.5\ntype \"x \\\" y\"\ndelete\ndelete 2\n"
         "advance 1.5\nexpect OK\nsnapshot a.png",
         nullptr},
        {"drag 10,20.5 class=TableView 0.5\ndrag text=\"a,b\" 0,0 0\nswipe OK up\nswipe tag=3 1 left\n"
         "pinch tag=9 2\npinch placeholder=名字 1 0.5\nkey return\nkey right\nexpect-not 错误 1\n"
         "wait OK 1 10\ntap OK # a comment after the step\ntype \"# kept\"",
         nullptr},
        {"drag 10,20 0.5", "line 1: drag takes two points or views and a time in seconds"},
        {"drag 10,x 0,0 1", "line 1: not a point or a view selector: 10,x"},
        {"drag 0,0 OK soon", "line 1: not a time in seconds: soon"},
        {"swipe OK sideways", "line 1: not up, down, left or right: sideways"},
        {"swipe OK", "line 1: swipe takes a view, an optional index and a direction"},
        {"pinch OK 0", "line 1: not a scale: 0"},
        {"pinch tag=x 2", "line 1: not a view selector: tag=x"},
        {"key enter", "line 1: not a key: enter"},
        {"wait OK x 1", "line 1: not a view selector: OK"},
        {"expect-not", "line 1: expect-not takes a view and an optional index"},
        {"tap", "line 1: tap takes a view and an optional index"},
        {"\ntap OK -1", "line 2: not a view selector: OK"},
        {"tap tag=x", "line 1: not a view selector: tag=x"},
        {"wait OK soon", "line 1: not a time in seconds: soon"},
        {"advance -1", "line 1: advance takes a time in seconds"},
        {"delete 0", "line 1: not a count: 0"},
        {"type \"open", "line 1: a quote is not closed"},
        {"type a b", "line 1: type takes one text"},
        {"\n\nscroll down # not a step", "line 3: unknown command: scroll"},
        {"tap-now OK\nexpect-cut \"a b\" 1\nlint\nlint except OK Button\nwait-gone class=HeadsUpView 10", nullptr},
        {"wait-gone", "line 1: wait-gone takes a view, an optional index and an optional time in seconds"},
        {"lint OK", "line 1: lint takes nothing, or except and the texts it excuses"},
        {"lint except", "line 1: lint takes nothing, or except and the texts it excuses"},
        {"expect-cut", "line 1: expect-cut takes a view and an optional index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto script = AutomationScript::parse(c.text, error);
        EXPECT_EQ(script.has_value(), c.error == nullptr);
        if (c.error) {
            EXPECT_EQ(error, c.error);
        }
    }
    std::string error;
    const auto script = AutomationScript::parse("type \"x \\\" y\"\ntap text=\"a b\" 2 #1", error);
    ASSERT_TRUE(script);
    // The parser takes off the outer quotes, turns an escaped quote into a plain one and drops
    // what follows #, so the second step keeps two arguments and loses the #1.
    EXPECT_EQ(script->steps()[0].arguments, std::vector<std::string>{"x \" y"});
    EXPECT_EQ(script->steps()[1].arguments, (std::vector<std::string>{"text=a b", "2"}));
    EXPECT_EQ(script->steps()[1].line, 2);
}

TEST(AutomationScriptParsing, FindsTheScriptOption) {
    struct Case {
        std::vector<const char*> args;
        const char* path;  // null: none
        bool error;
    };
    // No option at all is not an error and gives no path; an option without a value gives no path
    // and an error, in both spellings.
    const Case cases[] = {
        {{"zova"}, nullptr, false},
        {{"zova", "--headless", "--script", "run.txt"}, "run.txt", false},
        {{"zova", "--script=e2e/login.txt"}, "e2e/login.txt", false},
        {{"zova", "--script"}, nullptr, true},
        {{"zova", "--script="}, nullptr, true},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto path = AutomationScript::scriptPath(static_cast<int>(c.args.size()), c.args.data(), error);
        EXPECT_EQ(path.has_value(), c.path != nullptr);
        // Checks both sides so that a mismatch, already reported above, does not go on to read an
        // empty optional or a null string.
        if (path && c.path) {
            EXPECT_EQ(*path, c.path);
        }
        EXPECT_EQ(!error.empty(), c.error);
    }
}

TEST_F(Driving, ScriptsFindFieldsByPlaceholderPressKeysWaitForTheNthViewAndExpectAbsence) {
    const auto start = env_.clock().now();
    env_.loop().postAfter(seconds(1), [this] { form->hidden->setHidden(false); });
    // In "wait 登录 1 3" the 1 is the index and the 3 the seconds allowed. The label appears after 1
    // second, so that wait succeeds and the last step, which wants the same view absent, must
    // fail.
    const std::string text = "tap placeholder=手机号   # the empty field\n"
                             "type 张三x\n"
                             "key backspace\n"
                             "expect-not placeholder=手机号\n"
                             "expect 张三\n"
                             "wait 登录 1 3\n"
                             "expect-not 登录 1\n";
    std::string error;
    const auto script = AutomationScript::parse(text, error);
    ASSERT_TRUE(script) << error;
    EXPECT_FALSE(script->run(driver, error));
    EXPECT_EQ(error, "line 7: a view shows text \"登录\" #1");
    EXPECT_EQ(form->field->text(), "张三");
    // Almost all of this time belongs to the wait; the tap, typing, key and expect steps before it
    // must not use up the clock.
    EXPECT_NEAR(toSeconds(env_.clock().now() - start), 1, AutomationDriver::kPollInterval + 1e-9);
}

TEST_F(Driving, AScriptRunsItsStepsUntilOneFails) {
    const auto shot = env_.dataFolder() / "after.png";
    const std::string text = "tap class=TextField\n"
                             "type 张三\n"
                             "tap 确定\n"
                             "advance 0.25\n"
                             "expect tag=7\n"
                             "snapshot \"" + shot.string() + "\"\n"
                             "wait \"nothing here\" 0.5\n"
                             "tap 确定\n";
    std::string error;
    const auto script = AutomationScript::parse(text, error);
    ASSERT_TRUE(script) << error;
    EXPECT_FALSE(script->run(driver, error));
    EXPECT_EQ(error, "line 7: no view showed text \"nothing here\" within 0.5 s");
    EXPECT_EQ(form->field->text(), "张三");
    EXPECT_EQ(form->taps, 1);
    EXPECT_TRUE(Files::exists(shot));

    // Loading reuses error, which still holds the run's message, so load has to write its own text
    // there.
    const auto loaded = AutomationScript::load(env_.dataFolder() / "none.txt", error);
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace kit
