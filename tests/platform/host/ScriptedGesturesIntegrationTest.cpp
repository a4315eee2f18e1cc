#include "platform/host/HeadlessHost.h"
#include "platform/host/SdlHost.h"
#include "platform/ui/AutomationDriver.h"
#include "platform/ui/AutomationScript.h"
#include "platform/ui/Event.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/Window.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace kit {
namespace {

// A hundred rows "Row 0" to "Row 99".
class Rows : public TableViewDataSource {
public:
    long tableViewNumberOfRowsInSection(TableView&, long) override { return 100; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        auto cell = table.dequeueReusableCell("row", path);
        cell->textLabel().setText("Row " + std::to_string(path.row));
        return cell;
    }
};

// Follows two fingers and keeps how far apart they are against where they came down.
class PinchView : public View {
public:
    using View::View;
    void touchesBegan(const TouchSet& touches, const Event& event) override {
        if (touches.size() == 2) {
            start_ = span(event);
            ++pinches;
        }
    }
    void touchesMoved(const TouchSet&, const Event& event) override {
        if (start_ > 0) {
            scale = span(event) / start_;
        }
    }
    void touchesEnded(const TouchSet&, const Event&) override { start_ = 0; }
    double scale = 1;
    int pinches = 0;

private:
    double span(const Event& event) const {
        const auto& touches = event.allTouches();
        if (touches.size() != 2) {
            return 0;
        }
        const Point a = touches[0]->locationInView(this);
        const Point b = touches[1]->locationInView(this);
        return std::hypot(a.x - b.x, a.y - b.y);
    }
    double start_ = 0;
};

enum class HostKind { Headless, Window };

// A table over the top of the screen and a view to pinch below it, in the headless host or in
// the SDL window (SDL's dummy video driver, so no display is needed), driven by one script.
class ScriptedGestures : public zova::test::RuntimeTest, public ::testing::WithParamInterface<HostKind> {
protected:
    ScriptedGestures() {
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        table = std::make_shared<TableView>(Rect{0, 0, 375, 400});
        table->registerCellFactory(
            "row", [](const std::string& id) { return std::make_shared<TableViewCell>(TableViewCellStyle::Default, id); });
        table->setDataSource(rows);
        window->addSubview(table);
        pinch = std::make_shared<PinchView>(Rect{0, 420, 375, 240});
        pinch->setTag(9);
        window->addSubview(pinch);
        if (GetParam() == HostKind::Window) {
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_RENDER_DRIVER", "software", 1);
            host = SdlHost::open(window, env_.loop(), env_.clock(), HostOptions{});
        } else {
            host = std::make_unique<HeadlessHost>(window, env_.loop(), env_.clock());
        }
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<TableView> table;
    std::shared_ptr<PinchView> pinch;
    std::unique_ptr<Host> host;
};

TEST_P(ScriptedGestures, AScriptDragsATableAndPinchesAView) {
    if (!host) GTEST_SKIP() << "SDL's dummy video driver is not available";
    AutomationDriver driver(host->window(), host->pointer(), host->compositor(), env_.loop());
    const std::string text = "expect \"Row 0\"\n"
                             "drag class=TableView 187,40 0.5   # a finger pulls the rows up\n"
                             "advance 2\n"
                             "expect-not \"Row 0\"\n"
                             "pinch tag=9 2\n";
    std::string error;
    const auto script = AutomationScript::parse(text, error);
    ASSERT_TRUE(script) << error;
    const auto startClock = env_.clock().now();
    ASSERT_TRUE(script->run(driver, error)) << error;

    // The finger moved the rows 160 points, and the table coasted on after it let go.
    EXPECT_GT(table->contentOffset().y, 160);
    EXPECT_EQ(pinch->pinches, 1);
    EXPECT_NEAR(pinch->scale, 2, 1e-9);
    // The script's time is the loop's manual clock, which moves only as the steps say and as the
    // screen takes to come to rest before each (the rows coast on): its waits never wait for the
    // wall's.
    const double spent = toSeconds(env_.clock().now() - startClock);
    EXPECT_GE(spent, 0.5 + 2 + AutomationDriver::kPinchDuration - 1e-6);
    EXPECT_LT(spent, 0.5 + 2 + AutomationDriver::kPinchDuration + AutomationDriver::kIdleBound);

    const auto back = AutomationScript::parse("pinch tag=9 0.5\nswipe class=TableView down", error);
    ASSERT_TRUE(back) << error;
    const double before = table->contentOffset().y;
    ASSERT_TRUE(back->run(driver, error)) << error;
    EXPECT_NEAR(pinch->scale, 0.5, 1e-9);
    EXPECT_LT(table->contentOffset().y, before);
}

INSTANTIATE_TEST_SUITE_P(Hosts, ScriptedGestures, ::testing::Values(HostKind::Headless, HostKind::Window),
                         [](const auto& info) { return info.param == HostKind::Headless ? "Headless" : "Window"; });

}  // namespace
}  // namespace kit
