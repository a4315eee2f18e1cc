#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestRuntime.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::test {

// What the screens of a test heard, in order: "A.willAppear", "B.willMove(nav)", ...
using EventLog = std::vector<std::string>;

// A screen that writes every hook it hears into a shared log, named after the screen (and, for
// the parent notices, after the parent's title, "nil" for none).
class RecordingScreen : public ViewController {
public:
    RecordingScreen(std::string name, std::shared_ptr<EventLog> log) : name_(std::move(name)), log_(std::move(log)) {
        setTitle(name_);
    }

    int layoutCount() const { return layouts_; }

protected:
    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    void viewDidLayoutSubviews() override { ++layouts_; }
    void willMoveToParentViewController(ViewController* parent) override {
        note("willMove(" + (parent ? parent->title() : std::string("nil")) + ")");
    }
    void didMoveToParentViewController(ViewController* parent) override {
        note("didMove(" + (parent ? parent->title() : std::string("nil")) + ")");
    }

private:
    void note(const std::string& what) { log_->push_back(name_ + "." + what); }

    std::string name_;
    std::shared_ptr<EventLog> log_;
    int layouts_ = 0;
};

// An application on the manual clock with its window on the screen and a finger on it.
class ScreenTest : public zova::test::RuntimeTest {
protected:
    ScreenTest() : app(nullptr), finger(*app.window(), env_.clock()) { app.window()->makeKeyAndVisible(); }

    static constexpr double kFrame = 1.0 / 60;

    std::shared_ptr<RecordingScreen> screen(const std::string& name) {
        return std::make_shared<RecordingScreen>(name, events);
    }

    // What was heard since the last call.
    EventLog take() {
        EventLog heard = std::move(*events);
        events->clear();
        return heard;
    }

    void tap(Point p) {
        finger.press(p);
        finger.release(p);
        env_.runUntilIdle();
    }

    // Drags the finger from `from` to `to` in `steps` moves, one a frame, and lifts it there.
    void drag(Point from, Point to, int steps = 10) {
        finger.press(from);
        for (int i = 1; i <= steps; ++i) {
            env_.runFor(kFrame);
            const double f = static_cast<double>(i) / steps;
            finger.move({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        finger.release(to);
        env_.runUntilIdle();
    }

    // Lays the window out as the frame step would.
    void layout() { app.window()->layoutIfNeeded(); }

    // The view's frame in the window.
    static Rect onScreen(const View& view) { return view.convertRectToView(view.bounds(), nullptr); }

    std::shared_ptr<EventLog> events = std::make_shared<EventLog>();
    Application app;
    PointerInput finger;
};

}  // namespace kit::test
