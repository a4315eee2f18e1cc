/*
 * Feeds hand-built SDL events to an SDL host and checks what comes out at the other end: touches,
 * text and keys in a view's log, the desktop clipboard, the count of presents, the lifecycle
 * callback and the return of run(). A fixture opens the host over a window with one recording
 * view, and each test skips when no host could be opened. Most tests compare the view's log as a
 * whole, so a missing, extra or reordered callback fails. Mouse coordinates go in as screen
 * pixels, two to a point here, and come out in the view's own points. Effects that depend on time
 * or a redraw show once the runtime's loop has run.
 */
#include "platform/host/SdlHost.h"

#include "platform/ui/Event.h"
#include "platform/ui/Window.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kit {
namespace {

// Turns each callback into one string in log, so a test can compare a whole exchange, order
// included. It accepts first responder status because the keyboard tests need
// becomeFirstResponder() to succeed before text and keys are sent.
class Tracker : public View {
public:
    using View::View;
    void touchesBegan(const TouchSet& t, const Event&) override { add("began", t); }
    void touchesMoved(const TouchSet& t, const Event&) override { add("moved", t); }
    void touchesEnded(const TouchSet& t, const Event&) override { add("ended", t); }
    bool canBecomeFirstResponder() const override { return true; }
    void insertText(const std::string& text) override { log.push_back("text:" + text); }
    void deleteBackward() override { log.push_back("delete"); }
    void setMarkedText(const std::string& text) override { log.push_back("marked:" + text); }
    // Return and backspace keep their default: a line break and the delete key.
    void keyPressed(Key key, KeyModifiers modifiers = {}) override {
        // The base class turns these two keys into insertText() and deleteBackward(), which log
        // "text:\n" and "delete". Logging them here as keys would hide that path.
        if (key == Key::Return || key == Key::Backspace) {
            View::keyPressed(key, modifiers);
        } else {
            log.push_back("key:" + std::to_string(static_cast<int>(key)) + (modifiers.shift ? "+shift" : "") +
                          (modifiers.control ? "+ctrl" : ""));
        }
    }
    std::vector<std::string> log;

private:
    // Writes one entry per callback, however many fingers it carries, with the positions joined by
    // "&": two fingers give "began@50,50&150,50". The cast to int drops fractions, so the tests
    // use positions that fall on whole points.
    void add(const std::string& what, const TouchSet& touches) {
        std::string where;
        for (const auto& touch : touches) {
            const Point p = touch->locationInView(this);
            where += (where.empty() ? "" : "&") + std::to_string(static_cast<int>(p.x)) + "," +
                     std::to_string(static_cast<int>(p.y));
        }
        log.push_back(what + "@" + where);
    }
};

// The SDL window on SDL's dummy video driver and software renderer, so it runs without a
// display.
class SdlWindow : public zova::test::RuntimeTest {
protected:
    // The drivers are set before the host opens, because SDL picks its video driver when its video
    // part starts. open() can leave host null, which each test checks first.
    SdlWindow() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_RENDER_DRIVER", "software", 1);  // no GL driver to load
        window = std::make_shared<Window>();
        window->setBackgroundColor(Color::white());
        tracker = std::make_shared<Tracker>(Rect{100, 100, 100, 100});
        window->addSubview(tracker);
        host = SdlHost::open(window, env_.loop(), env_.clock(), HostOptions{});
    }

    // Builds a left-button event from zeroed memory. A motion event says the left button is down
    // even when a test means a bare move, so whether a touch follows depends on the button events
    // the host has seen before it.
    static SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Tracker> tracker;
    // Declared last so that it is destroyed first, while the window it was opened on still exists.
    std::unique_ptr<SdlHost> host;
};

TEST_F(SdlWindow, TheMouseIsOneFingerInScreenPixels) {
    if (!host) GTEST_SKIP() << "SDL's dummy video driver is not available";
    // The view starts at point (100, 100), so pixel (220, 240), which is point (110, 120), is
    // logged as 10,20. The release at pixel (260, 250) becomes point (130, 125) and is logged as
    // 30,25, its own place and not that of the last move.
    host->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 220, 240));   // screen pixels: points (110, 120)
    host->handleEvent(mouse(SDL_MOUSEMOTION, 260, 240));
    host->handleEvent(mouse(SDL_MOUSEBUTTONUP, 260, 250));
    host->handleEvent(mouse(SDL_MOUSEMOTION, 300, 300));      // no button held: no touch
    EXPECT_EQ(tracker->log, (std::vector<std::string>{"began@10,20", "moved@30,20", "ended@30,25"}));
}

TEST_F(SdlWindow, TheWheelAndCtrlDragPinchWhereTheMousePoints) {
    if (!host) GTEST_SKIP() << "SDL's dummy video driver is not available";
    tracker->setFrame({50, 100, 200, 100});
    // A wheel event is given no position here, so this move is what tells the host where the pinch
    // belongs. Point (150, 150) is (100, 50) in the view, and fingers 50 points to either side
    // start at x 50 and 150. One notch widens 100 points to 110, hence 45 and 155.
    host->handleEvent(mouse(SDL_MOUSEMOTION, 300, 300));  // points (150, 150); no button: no touch
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    host->handleEvent(wheel);  // two fingers 100 points apart, then 10% further
    EXPECT_EQ(tracker->log, (std::vector<std::string>{"began@50,50&150,50", "moved@45,50&155,50"}));
    // A wheel sends no release, so the pinch ends when this much time passes on the loop without
    // another notch. The fingers lift from where they last were.
    env_.runFor(SdlHost::kWheelPinchEnd);
    EXPECT_EQ(tracker->log.back(), "ended@45,50&155,50");
    EXPECT_FALSE(host->pointer().isPressed());

    tracker->log.clear();
    // SDL's mouse events have no modifier field, so Ctrl is set in SDL's global keyboard state. It
    // is cleared after the drag so that it does not leak into later tests.
    SDL_SetModState(KMOD_LCTRL);
    host->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 300, 300));
    // Twenty pixels are ten points: the finger at 150 goes to 160 and its mirror from 50 to 40.
    host->handleEvent(mouse(SDL_MOUSEMOTION, 320, 300));  // one finger follows, the other mirrors it
    host->handleEvent(mouse(SDL_MOUSEBUTTONUP, 320, 300));
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(tracker->log, (std::vector<std::string>{"began@50,50&150,50", "moved@40,50&160,50",
                                                      "ended@40,50&160,50"}));
    EXPECT_FALSE(host->pointer().isPressed());
}

TEST_F(SdlWindow, KeysAndInputMethodTextReachTheFirstResponder) {
    if (!host) GTEST_SKIP() << "SDL's dummy video driver is not available";
    ASSERT_TRUE(tracker->becomeFirstResponder());
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    // The text fields of these events are fixed arrays inside the event, so the copy is bounded by
    // the array's size and always ends in a null.
    SDL_strlcpy(editing.edit.text, "zhong", sizeof editing.edit.text);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "中", sizeof text.text.text);
    SDL_Event backspace{};
    backspace.type = SDL_KEYDOWN;
    backspace.key.keysym.sym = SDLK_BACKSPACE;
    SDL_Event enter{};
    enter.type = SDL_KEYDOWN;
    enter.key.keysym.sym = SDLK_RETURN;
    for (const SDL_Event& e : {editing, text, backspace, enter}) {
        host->handleEvent(e);
    }
    // Seven presses but six log entries: a plain letter is left to the text input event, as it
    // would otherwise arrive twice.
    for (const SDL_Keycode code : {SDLK_TAB, SDLK_ESCAPE, SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_a}) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = code;
        host->handleEvent(key);
    }
    EXPECT_EQ(tracker->log, (std::vector<std::string>{"marked:zhong", "text:中", "delete", "text:\n", "key:1", "key:2",
                                                      "key:4", "key:5", "key:6", "key:7"}));
}

TEST_F(SdlWindow, EditingKeysCarryTheirModifiersAndTheClipboardIsTheDesktops) {
    if (!host) GTEST_SKIP() << "SDL's dummy video driver is not available";
    ASSERT_TRUE(tracker->becomeFirstResponder());
    struct Press {
        SDL_Keycode code;
        Uint16 mod;
    };
    // Nine presses give seven entries, since the last two log nothing. Left and right modifier
    // keys count alike, and here the modifiers travel in the event itself, not in SDL's global
    // state.
    for (const Press press : {Press{SDLK_HOME, KMOD_LSHIFT}, Press{SDLK_END, KMOD_NONE}, Press{SDLK_LEFT, KMOD_RSHIFT},
                              Press{SDLK_v, KMOD_LCTRL}, Press{SDLK_a, KMOD_RCTRL}, Press{SDLK_x, KMOD_LCTRL},
                              Press{SDLK_c, KMOD_LCTRL}, Press{SDLK_v, KMOD_NONE} /* text, not a key */,
                              Press{SDLK_q, KMOD_LCTRL} /* no command */}) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = press.code;
        key.key.keysym.mod = press.mod;
        host->handleEvent(key);
    }
    EXPECT_EQ(tracker->log, (std::vector<std::string>{"key:8+shift", "key:9", "key:6+shift", "key:12+ctrl",
                                                      "key:10+ctrl", "key:13+ctrl", "key:11+ctrl"}));

    window->clipboard().setText("粘贴 text");
    // SDL hands out a copy that the caller must release with SDL_free().
    char* const desktop = SDL_GetClipboardText();
    EXPECT_STREQ(desktop, "粘贴 text");
    SDL_free(desktop);
    host.reset();  // the window gets a clipboard of its own again
    EXPECT_EQ(window->clipboard().text(), std::nullopt);
}

TEST_F(SdlWindow, TheWindowIsUpdatedOnlyAfterAChange) {
    if (!host) GTEST_SKIP() << "SDL's dummy video driver is not available";
    // The first run drains the initial drawing, whose number of presents is not fixed, so later
    // counts are compared with it. An idle run adds none, and one colour change adds exactly one.
    env_.runUntilIdle();
    const int shown = host->presentCount();
    EXPECT_GE(shown, 1);
    env_.runUntilIdle();
    EXPECT_EQ(host->presentCount(), shown);
    tracker->setBackgroundColor(Color::red());
    env_.runUntilIdle();
    EXPECT_EQ(host->presentCount(), shown + 1);
}

TEST_F(SdlWindow, MinimisingAndRestoringTellTheApp) {
    if (!host) GTEST_SKIP() << "SDL's dummy video driver is not available";
    std::vector<bool> states;
    host->setLifecycleHandler([&](bool foreground) { states.push_back(foreground); });
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    host->handleEvent(e);
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    host->handleEvent(e);
    EXPECT_EQ(states, (std::vector<bool>{false, true}));
}

TEST_F(SdlWindow, ClosingTheWindowEndsTheRun) {
    if (!host) GTEST_SKIP() << "SDL's dummy video driver is not available";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Queued in SDL, not passed to handleEvent(), so the close is found by pumpEvents() as in a
    // real run. The pump must be posted before run(), which does not return until the close has
    // been seen.
    SDL_PushEvent(&quit);
    // The pump (a timer of the loop, here a posted task) sees the close and run() returns.
    env_.loop().post([this] { host->pumpEvents(); });
    EXPECT_EQ(host->run(), 0);
}

}  // namespace
}  // namespace kit
