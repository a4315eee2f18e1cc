/*
 * Checks the host's command-line and environment options, then drives a headless host over the
 * "list" scene without a real display. Pointer and keyboard input go in through the host, and
 * results are read back as snapshot pixels, view state, PNG files, redraw counts or a frame log.
 * The fixture makes the scene first and then a host on the runtime's loop and clock; tests that
 * need other options release that host before making another for the same window. Settling the
 * host brings the screen up to date, so redraw counts are compared only after it.
 */
#include "platform/host/HeadlessHost.h"
#include "platform/host/HostOptions.h"

#include "platform/core/Files.h"
#include "platform/ui/Window.h"
#include "tests/support/Scenes.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace kit {
namespace {

// The snapshot path may follow as its own argument or after an equals sign. A missing or empty
// path sets the error and leaves the path unset, while --settings and its value pass without one.
TEST(HostOptions, ParsesTheHostsOwnArgumentsAndLeavesTheRest) {
    struct Case {
        std::vector<const char*> args;
        bool headless;
        const char* snapshot;  // null: none
        bool error;
    };
    const Case cases[] = {
        {{"zova"}, false, nullptr, false},
        {{"zova", "--headless"}, true, nullptr, false},
        {{"zova", "--snapshot", "out.png"}, false, "out.png", false},
        {{"zova", "--settings", "s.json", "--snapshot=shots/a.png", "--headless"}, true, "shots/a.png", false},
        {{"zova", "--snapshot"}, false, nullptr, true},
        {{"zova", "--snapshot="}, false, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size());
        const HostOptions options = HostOptions::parse(static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(options.headless, c.headless);
        EXPECT_EQ(options.snapshotPath.has_value(), c.snapshot != nullptr);
        if (c.snapshot && options.snapshotPath) {
            EXPECT_EQ(*options.snapshotPath, c.snapshot);
        }
        EXPECT_EQ(options.error.has_value(), c.error);
    }
}

// An unset variable and an empty one both mean no log. The environment belongs to the whole
// process, so the variable is removed again at the end to keep it from later tests.
TEST(HostOptions, TheFrameLogFileComesFromTheEnvironment) {
    const char* args[] = {"zova", "--headless"};
    ::unsetenv(HostOptions::kFrameLogVariable);
    EXPECT_FALSE(HostOptions::parse(2, args).frameLog);
    ::setenv(HostOptions::kFrameLogVariable, "", 1);
    EXPECT_FALSE(HostOptions::parse(2, args).frameLog);
    ::setenv(HostOptions::kFrameLogVariable, "/tmp/frames.tsv", 1);
    EXPECT_EQ(HostOptions::parse(2, args).frameLog, std::filesystem::path("/tmp/frames.tsv"));
    ::unsetenv(HostOptions::kFrameLogVariable);
}

// A field that collects the keyboard input it gets.
class Field : public View {
public:
    using View::View;
    bool canBecomeFirstResponder() const override { return true; }
    void insertText(const std::string& t) override { text += t; }
    // Deletion is recorded as a mark instead of removing text, so the final string shows every
    // call in order.
    void deleteBackward() override { text += "<del>"; }
    // Brackets tell text still being composed from text that was committed.
    void setMarkedText(const std::string& t) override { text += "[" + t + "]"; }
    std::string text;
};

// Members are destroyed in reverse order, so the host goes before the scene it shows, and both go
// before the runtime in the base class.
class Headless : public zova::test::RuntimeTest {
protected:
    Headless() {
        // The fonts are loaded before the scene that uses them is built.
        zova::test::loadSceneFonts(zova::test::sourceRoot());
        scene = zova::test::makeScene("list");
        host = std::make_unique<HeadlessHost>(scene.window, env_.loop(), env_.clock());
    }

    zova::test::Scene scene;
    std::unique_ptr<HeadlessHost> host;
};

TEST_F(Headless, ClicksReachTheScreensViews) {
    // Snapshot pixels are at scale 2 while pointer positions are in points: pixel (700, 150) is
    // point (350, 75), in the row pressed at (300, 80). Pixel (700, 230) is point (350, 115), one
    // row down.
    const Color before = host->snapshot()->pixel(700, 150);
    EXPECT_EQ(before, Color::white());
    host->pointer().press({300, 80});   // the first row
    host->pointer().release({300, 80});
    const Color after = host->snapshot()->pixel(700, 150);
    EXPECT_NE(after, before);
    EXPECT_EQ(host->snapshot()->pixel(700, 230), Color::white());  // the second row is untouched
}

TEST_F(Headless, KeyboardInputGoesToTheFirstResponderOnly) {
    host->insertText("lost");  // no first responder yet
    auto field = std::make_shared<Field>(Rect{0, 0, 100, 30});
    scene.window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    host->setMarkedText("bei");
    host->insertText("北");
    host->deleteBackward();
    host->insertText("\n");
    // The text sent before the field became first responder is absent. The rest appears in call
    // order, with the line break delivered as ordinary text.
    EXPECT_EQ(field->text, "[bei]北<del>\n");
}

TEST_F(Headless, TheScreenIsDrawnAtScaleTwoAndWrittenAsPng) {
    const ImagePtr screen = host->snapshot();
    ASSERT_TRUE(screen);
    // The window is 375 x 667 points, and twice that is 750 x 1334 pixels.
    EXPECT_EQ(screen->pixelWidth(), 750);
    EXPECT_EQ(screen->pixelHeight(), 1334);

    const auto file = env_.dataFolder() / "screen.png";
    ASSERT_TRUE(host->writeSnapshot(file));
    const auto bytes = Files::read(file);
    ASSERT_TRUE(bytes);
    const ImagePtr written =
        Image::fromData({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, 2);
    ASSERT_TRUE(written);
    // Decoding at scale 2 turns the pixel size back into points. The pixel compared next shows
    // that the colour survived the file.
    EXPECT_EQ(written->size(), Size(375, 667));
    EXPECT_EQ(written->pixel(375, 60), screen->pixel(375, 60));
}

TEST_F(Headless, RunWithASnapshotPathWritesTheSettledScreenAndReturns) {
    HostOptions options;
    options.headless = true;
    options.snapshotPath = env_.dataFolder() / "run.png";
    // Released first, so that two hosts do not serve the same window.
    host.reset();
    auto created = Host::create(scene.window, options);
    ASSERT_TRUE(dynamic_cast<HeadlessHost*>(created.get()));
    // Work posted before the run is part of the settled screen.
    env_.loop().post([this] { scene.changingLabel->setText("0 次"); });
    // The label is changed by a task still waiting in the loop, so the run has to work through the
    // loop before it finishes.
    EXPECT_EQ(created->run(), 0);
    EXPECT_TRUE(Files::exists(*options.snapshotPath));
    EXPECT_EQ(scene.changingLabel->text(), "0 次");
}

TEST_F(Headless, AnUnchangedScreenIsNotRedrawn) {
    // The first settle draws the initial screen, which would otherwise be counted as a redraw.
    host->settle();
    const auto frames = host->compositor().framesDrawn();
    env_.runFor(2);
    host->settle();
    EXPECT_EQ(host->compositor().framesDrawn(), frames);
    // A single change must cost exactly one more frame. The label's corner at point (230, 64)
    // becomes pixel (460, 128) in the area checked below.
    scene.changingLabel->setText("1 次");
    host->settle();
    EXPECT_EQ(host->compositor().framesDrawn(), frames + 1);
    // Only the label's own area: 133 x 36 points at scale 2.
    EXPECT_EQ(host->compositor().lastRedrawnAreas(), (std::vector<Compositor::PixelRect>{{460, 128, 266, 72}}));
}

TEST_F(Headless, TheFrameLogHasALineForEveryFrameHandedToTheHost) {
    HostOptions options;
    options.frameLog = env_.dataFolder() / "frames.tsv";
    host.reset();
    host = std::make_unique<HeadlessHost>(scene.window, env_.loop(), env_.clock(), options);
    host->settle();  // the whole screen
    host->settle();  // nothing changed: no frame
    scene.changingLabel->setText("2 次");
    host->settle();
    // Destroying the host ends its use of the log before the file is read.
    host.reset();

    const auto text = Files::read(*options.frameLog);
    ASSERT_TRUE(text);
    std::istringstream lines(*text);
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ(header, "frame\tstart_ms\tlayout_ms\tdraw_ms\ttotal_ms\tcpu_ms\tpixels");
    std::vector<long long> pixels;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream columns(line);
        long long frame = 0;
        long long redrawn = 0;
        // The starting value of -1 is below what the checks accept, so it cannot pass for a time
        // that was read.
        double start = -1, layout = -1, draw = -1, total = -1, cpu = -1;
        ASSERT_TRUE(columns >> frame >> start >> layout >> draw >> total >> cpu >> redrawn) << line;
        // Frames are numbered from 1 without gaps; the list holds one entry per line already read,
        // so its size plus one is the number due.
        EXPECT_EQ(frame, static_cast<long long>(pixels.size()) + 1);
        EXPECT_GE(start, 0);
        EXPECT_GE(layout, 0);
        EXPECT_GT(draw, 0);
        EXPECT_GE(total, layout + draw - 0.002) << "the parts are within the whole";
        EXPECT_GT(cpu, 0);
        pixels.push_back(redrawn);
    }
    // Three settles leave two lines: the whole screen, 1,000,500 pixels, and the label alone, 266
    // x 72 = 19,152. The settle without changes writes none.
    EXPECT_EQ(pixels, (std::vector<long long>{750 * 1334, 266 * 72}));
}

}  // namespace
}  // namespace kit
