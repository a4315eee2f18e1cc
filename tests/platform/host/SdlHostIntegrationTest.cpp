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
    std::vector<std::string> log;

private:
    void add(const std::string& what, const TouchSet& touches) {
        const Point p = touches.front()->locationInView(this);
        log.push_back(what + "@" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
    }
};

// The SDL window on SDL's dummy video driver and software renderer, so it runs without a
// display.
class SdlWindow : public zova::test::RuntimeTest {
protected:
    SdlWindow() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_RENDER_DRIVER", "software", 1);  // no GL driver to load
        window = std::make_shared<Window>();
        window->setBackgroundColor(Color::white());
        tracker = std::make_shared<Tracker>(Rect{100, 100, 100, 100});
        window->addSubview(tracker);
        host = SdlHost::open(window, env_.loop(), env_.clock(), HostOptions{});
    }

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
    std::unique_ptr<SdlHost> host;
};

TEST_F(SdlWindow, TheMouseIsOneFingerInScreenPixels) {
    if (!host) GTEST_SKIP() << "SDL's dummy video driver is not available";
    host->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 220, 240));   // screen pixels: points (110, 120)
    host->handleEvent(mouse(SDL_MOUSEMOTION, 260, 240));
    host->handleEvent(mouse(SDL_MOUSEBUTTONUP, 260, 250));
    host->handleEvent(mouse(SDL_MOUSEMOTION, 300, 300));      // no button held: no touch
    EXPECT_EQ(tracker->log, (std::vector<std::string>{"began@10,20", "moved@30,20", "ended@30,25"}));
}

TEST_F(SdlWindow, KeysAndInputMethodTextReachTheFirstResponder) {
    if (!host) GTEST_SKIP() << "SDL's dummy video driver is not available";
    ASSERT_TRUE(tracker->becomeFirstResponder());
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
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
    EXPECT_EQ(tracker->log, (std::vector<std::string>{"marked:zhong", "text:中", "delete", "text:\n"}));
}

TEST_F(SdlWindow, TheWindowIsUpdatedOnlyAfterAChange) {
    if (!host) GTEST_SKIP() << "SDL's dummy video driver is not available";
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
    SDL_PushEvent(&quit);
    // The pump (a timer of the loop, here a posted task) sees the close and run() returns.
    env_.loop().post([this] { host->pumpEvents(); });
    EXPECT_EQ(host->run(), 0);
}

}  // namespace
}  // namespace kit
