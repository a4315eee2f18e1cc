#include "platform/ui/View.h"

#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>

namespace kit {
namespace {

// A window with views that exercise each hit-testing rule:
//   container (50,100 200x200), scrolled: bounds origin (0,50)
//     inner  (10,60 50x50) in container space: on screen (60,110)
//     beyond (210,60 40x40): outside the container's bounds, on screen (260,110)
//   rotated  (100,400 40x20) turned a quarter: covers (110,390 20x40) on screen
//   under    (300,0 50x50) and in front of it: hidden (same frame, hidden)
//   under2   (300,100 50x50) and in front: faint (alpha 0.005) and clear (alpha 0.01, no colour)
//   off      (0,600 100x60) with interaction off, holding offChild (0,0 50x50)
//   scaled   (200,500 100x100) scaled to nothing
class HitTest : public ::testing::Test {
protected:
    HitTest() {
        window = std::make_shared<Window>();
        add(window, "container", {50, 100, 200, 200});
        views["container"]->setBounds({0, 50, 200, 200});
        add(views["container"], "inner", {10, 60, 50, 50});
        add(views["container"], "beyond", {210, 60, 40, 40});
        add(window, "rotated", {100, 400, 40, 20});
        views["rotated"]->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
        add(window, "under", {300, 0, 50, 50});
        add(window, "hidden", {300, 0, 50, 50});
        views["hidden"]->setHidden(true);
        add(window, "under2", {300, 100, 50, 50});
        add(window, "faint", {300, 100, 50, 20});
        views["faint"]->setAlpha(0.005);
        add(window, "clear", {300, 130, 50, 20});
        views["clear"]->setAlpha(0.01);
        add(window, "off", {0, 600, 100, 60});
        views["off"]->setUserInteractionEnabled(false);
        add(views["off"], "offChild", {0, 0, 50, 50});
        add(window, "scaled", {200, 500, 100, 100});
        views["scaled"]->setTransform(AffineTransform::scale(0, 0));
    }

    void add(const std::shared_ptr<View>& parent, const std::string& name, const Rect& frame) {
        auto view = std::make_shared<View>(frame);
        parent->addSubview(view);
        views[name] = view;
        names[view.get()] = name;
    }

    std::string hit(Point p) {
        View* view = window->hitTest(p, nullptr);
        if (!view) return "none";
        if (view == window.get()) return "window";
        return names[view];
    }

    std::shared_ptr<Window> window;
    std::map<std::string, std::shared_ptr<View>> views;
    std::map<const View*, std::string> names;
};

TEST_F(HitTest, FollowsThePlatformRules) {
    struct Case {
        Point point;
        const char* expected;
    };
    const Case cases[] = {
        {{65, 115}, "inner"},        // through the scrolled bounds origin
        {{60, 110}, "inner"},        // top-left edge is inside
        {{110, 160}, "container"},   // past inner's right edge (half-open)
        {{55, 105}, "container"},
        {{310, 10}, "under"},        // the hidden view in front lets the touch through
        {{310, 105}, "under2"},      // nearly transparent view lets it through
        {{310, 135}, "clear"},       // alpha 0.01 and no background still take touches
        {{115, 395}, "rotated"},     // inside the turned view
        {{135, 405}, "window"},      // inside its unturned frame but outside the turned one
        {{10, 610}, "window"},       // interaction off stops the subtree
        {{250, 550}, "window"},      // a view scaled to nothing cannot be touched
        {{-1, 10}, "none"},          // outside the window
        {{375, 10}, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        EXPECT_EQ(hit(c.point), c.expected);
    }
}

TEST_F(HitTest, SubviewsOutsideTheirSuperviewsBoundsAreNotHit) {
    EXPECT_EQ(hit({265, 115}), "window");
    views["container"]->setFrame({50, 100, 300, 200});
    EXPECT_EQ(hit({265, 115}), "beyond");
}

TEST_F(HitTest, LaterSubviewsAreAskedFirst) {
    add(window, "front", {300, 0, 50, 50});
    EXPECT_EQ(hit({310, 10}), "front");
    window->sendSubviewToBack(views["front"].get());
    EXPECT_EQ(hit({310, 10}), "under");
}

struct ConversionCase {
    const char* from;
    const char* to;  // "" for the window
    Point point;
    Point expected;
};

TEST_F(HitTest, PointsConvertBetweenAnyTwoViews) {
    const ConversionCase cases[] = {
        {"inner", "", {0, 0}, {60, 110}},
        {"inner", "container", {5, 5}, {15, 65}},
        {"container", "inner", {15, 65}, {5, 5}},
        {"inner", "under", {0, 0}, {-240, 110}},
        {"rotated", "", {0, 0}, {130, 390}},     // top-left corner turns to the top-right
        {"rotated", "", {40, 20}, {110, 430}},
        {"", "rotated", {130, 390}, {0, 0}},
        {"inner", "rotated", {50, 0}, {-280, 20}},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        const View* from = *c.from ? views[c.from].get() : window.get();
        const View* to = *c.to ? views[c.to].get() : nullptr;
        const Point p = from->convertPointToView(c.point, to);
        EXPECT_NEAR(p.x, c.expected.x, 1e-9);
        EXPECT_NEAR(p.y, c.expected.y, 1e-9);
        // And back.
        const Point back = to ? to->convertPointToView(p, from) : from->convertPointFromView(p, nullptr);
        EXPECT_NEAR(back.x, c.point.x, 1e-9);
        EXPECT_NEAR(back.y, c.point.y, 1e-9);
    }
}

TEST_F(HitTest, RectsConvertToTheBoxAroundTheirCorners) {
    const Rect r = views["rotated"]->convertRectToView({0, 0, 40, 20}, nullptr);
    EXPECT_NEAR(r.origin.x, 110, 1e-9);
    EXPECT_NEAR(r.origin.y, 390, 1e-9);
    EXPECT_NEAR(r.size.width, 20, 1e-9);
    EXPECT_NEAR(r.size.height, 40, 1e-9);
    EXPECT_EQ(views["inner"]->convertRectFromView({60, 110, 10, 10}, window.get()), Rect(0, 0, 10, 10));
}

TEST_F(HitTest, ViewsThatCannotBeMappedGiveNoPlace) {
    const Point p = views["inner"]->convertPointToView({0, 0}, views["scaled"].get());
    EXPECT_TRUE(std::isinf(p.x));
    EXPECT_TRUE(views["inner"]->convertRectToView({0, 0, 1, 1}, views["scaled"].get()).isNull());
}

TEST(Conversion, ViewsOutsideAWindowUseTheirTopmostSuperview) {
    auto top = std::make_shared<View>(Rect{100, 100, 50, 50});
    auto child = std::make_shared<View>(Rect{5, 5, 10, 10});
    top->addSubview(child);
    EXPECT_EQ(child->convertPointToView({0, 0}, nullptr), Point(5, 5));
    // Separate trees meet where their top views are placed.
    auto other = std::make_shared<View>(Rect{0, 0, 10, 10});
    EXPECT_EQ(child->convertPointToView({0, 0}, other.get()), Point(105, 105));
}

}  // namespace
}  // namespace kit
