/*
 * Checks where FCXPathMenu places its items, when it shows and hides them, and which callbacks it
 * makes. The fixture builds one menu in a host view and appends a text to events for each
 * callback, so a test can assert both what ran and in what order. Tests tap at window coordinates
 * or call the menu directly, then advance the clock with settle or runFor. Frames and centres take
 * their final values as soon as the menu toggles, while hiding the items after a close from the
 * main button waits for the clock.
 */
#include "foundation/ui/FCXPathMenu.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/layers/Layer.h"
#include "tests/platform/ui/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using kit::Point;
using kit::Rect;

constexpr double kPi = std::numbers::pi;

// The centre plus overlay's menu: three items at level 1 to the upper left, straight up and to the
// upper right of a main button near the bottom of the screen.
class PathMenuTest : public kit::test::ControlTest {
protected:
    // Tags 1 to 3 follow the order of the angles, so the number in an "item" event tells which
    // direction was tapped.
    PathMenuTest() {
        kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
        host = std::make_shared<kit::View>(Rect{0, 0, 375, 667});
        window->addSubview(host);
        const double angles[] = {3 * kPi / 4, kPi / 2, kPi / 4};
        long tag = 1;
        for (const double angle : angles) {
            auto item = std::make_shared<FCXPathButtonItem>();
            item->setExpandAngle(angle);
            item->setExpandLevel(1);
            item->setTag(tag++);
            items.push_back(item);
        }
        menu = FCXPathMenu::initWithFrame(mainFrame, host, items);
        menu->setMenuClickBlock([this](long tag) { events.push_back("item " + std::to_string(tag)); });
        // The bool is the state before the toggle: the tap that opens the menu logs "main closed",
        // and the one that closes it logs "main open".
        menu->setMainButtonClickBlock(
            [this](bool expanding) { events.push_back(expanding ? "main open" : "main closed"); });
    }
    ~PathMenuTest() override { kit::ImageCatalog::shared().setSearchPaths({}); }

    // Item points come from trigonometry and may differ in the last bits, hence a tolerance in
    // place of exact equality.
    static void expectNear(Point actual, Point expected, const std::string& what) {
        EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
    }

    static void expectSide(const kit::View& view, double side) {
        EXPECT_NEAR(view.frame().size.width, side, 1e-9);
        EXPECT_NEAR(view.frame().size.height, side, 1e-9);
    }

    const Rect mainFrame{165, 590, 45, 45};
    // Must stay the middle of mainFrame: 165 + 45 / 2 = 187.5 and 590 + 45 / 2 = 612.5. Tests both
    // tap here and measure item positions from it.
    const Point center{187.5, 612.5};
    std::shared_ptr<kit::View> host;
    FCXPathMenu::MenusArray items;
    std::shared_ptr<FCXPathMenu> menu;
    std::vector<std::string> events;
};

TEST_F(PathMenuTest, LaysTheItemsOutAroundTheMainButton) {
    EXPECT_FALSE(menu->isExpanding());
    // The three items plus the main button, all siblings in the host; the menu adds no container
    // of its own.
    ASSERT_EQ(host->subviews().size(), 4u);
    EXPECT_EQ(host->subviews().back(), menu->mainButton());  // above the items
    EXPECT_EQ(menu->mainButton()->frame(), mainFrame);
    EXPECT_TRUE(menu->mainButton()->currentBackgroundImage());
    // Sine and cosine of 45 degrees. In the directions below y grows downwards, so "up" is
    // negative.
    const double d = std::sqrt(0.5);
    const Point directions[] = {{-d, -d}, {0, -1}, {d, -d}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = *items[i];
        // A closed item has the main button's exact frame and lies underneath it.
        EXPECT_EQ(item.frame(), mainFrame);
        expectNear(item.startPoint(), center, "start");
        const Point dir = directions[i];
        // At level 1 the item comes to rest 120 points from the centre, with far at 140 and near
        // at 110. For the item straight up that gives y = 492.5, 472.5 and 502.5.
        expectNear(item.endPoint(), {center.x + 120 * dir.x, center.y + 120 * dir.y}, "end");
        expectNear(item.farPoint(), {center.x + 140 * dir.x, center.y + 140 * dir.y}, "far");
        expectNear(item.nearPoint(), {center.x + 110 * dir.x, center.y + 110 * dir.y}, "near");
    }
}

TEST_F(PathMenuTest, OpensAndClosesAtTheChosenInstants) {
    tap(center);
    // The callback runs with the old state, yet isExpanding has already changed once the tap
    // returns.
    EXPECT_EQ(events, (std::vector<std::string>{"main closed"}));
    EXPECT_TRUE(menu->isExpanding());
    for (const auto& item : items) {
        EXPECT_FALSE(item->isHidden());
        // No time has passed since the tap: size and centre are already final, and the animation
        // only plays the way there. Code that reads an item's frame during the flight therefore
        // sees the end position.
        expectSide(*item, 72);
        expectNear(item->center(), item->endPoint(), "open centre");
        EXPECT_TRUE(item->layer().animationForKey(FCXPathMenu::kExpandKey));
    }
    // The b entry of a rotation matrix is the sine of its angle, so this proves the main button
    // has turned by -45 degrees.
    EXPECT_NEAR(menu->mainButton()->transform().b, std::sin(-kPi / 4), 1e-9);
    settle(0.6);
    for (const auto& item : items) EXPECT_FALSE(item->layer().animationForKey(FCXPathMenu::kExpandKey));

    tap(center);
    EXPECT_EQ(events.back(), "main open");
    EXPECT_FALSE(menu->isExpanding());
    for (const auto& item : items) {
        // Closing leaves the items at 57.6, which is 0.8 of the open side of 72, and not at the 45
        // of their first layout.
        expectSide(*item, 57.6);
        expectNear(item->center(), item->startPoint(), "closed centre");
    }
    env_.runFor(0.4);
    for (const auto& item : items) EXPECT_FALSE(item->isHidden());  // still flying back
    // The two runs bracket the moment of hiding: still shown 0.4 seconds after the closing tap,
    // hidden by 0.6.
    env_.runFor(0.2);
    for (const auto& item : items) EXPECT_TRUE(item->isHidden());
    EXPECT_EQ(menu->mainButton()->transform(), kit::AffineTransform::rotation(0));
}

TEST_F(PathMenuTest, AMenuReopenedWhileClosingEndsOpenWithItsItemsShown) {
    tap(center);
    settle(0.6);
    tap(center);
    env_.runFor(0.2);  // the close is under way
    // Reopens before the first close has finished. That close's pending completion must then leave
    // the items alone; if it still hid them, the menu would claim to be open with nothing on
    // screen.
    menu->mainButtonAction();
    EXPECT_TRUE(menu->isExpanding());
    settle(1);
    EXPECT_TRUE(menu->isExpanding());
    for (const auto& item : items) {
        EXPECT_FALSE(item->isHidden());
        expectNear(item->center(), item->endPoint(), "open centre");
    }
    EXPECT_NEAR(menu->mainButton()->transform().b, std::sin(-kPi / 4), 1e-9);

    // Closed again, it hides its items once the close has run.
    tap(center);
    settle(1);
    EXPECT_FALSE(menu->isExpanding());
    for (const auto& item : items) EXPECT_TRUE(item->isHidden());
}

TEST_F(PathMenuTest, AnItemTapReportsItsTagThenClosesAndHidesTheItems) {
    tap(center);
    settle(0.6);
    events.clear();
    items[2]->layoutIfNeeded();
    // Item 3 is the one to the upper right. Its centre is already the end point, so the tap lands
    // where the item is drawn.
    tap(items[2]->center());
    // The item's own callback comes first, then the main button's, again with the state before the
    // change.
    EXPECT_EQ(events, (std::vector<std::string>{"item 3", "main open"}));
    EXPECT_FALSE(menu->isExpanding());
    // Unlike a close from the main button, this one needs no further time: the items are hidden
    // and back at the centre when the tap returns.
    for (const auto& item : items) {
        EXPECT_TRUE(item->isHidden());
        expectNear(item->center(), center, "hidden at the main button");
    }
}

TEST_F(PathMenuTest, TheSameItemsAgainChangeNothingAndNewOnesAreLaidOut) {
    tap(center);
    settle(0.6);
    // Passing the same array again must neither move the open items nor register them a second
    // time. A second registration would log "item 1" twice below.
    menu->setMenusArray(items);
    expectNear(items[0]->center(), items[0]->endPoint(), "not moved");
    events.clear();
    tap(items[0]->center());
    EXPECT_EQ(events, (std::vector<std::string>{"item 1", "main open"}));  // one tap target only

    auto extra = std::make_shared<FCXPathButtonItem>();
    extra->setExpandAngle(kPi);
    // The level scales the distance: 0.5 × 120 = 60 points, and an angle of π points left, so the
    // end point is at x = 127.5.
    extra->setExpandLevel(0.5);
    menu->setMenusArray({extra});
    EXPECT_EQ(extra->superview(), host);
    EXPECT_EQ(extra->frame(), mainFrame);
    expectNear(extra->endPoint(), {center.x - 60, center.y}, "half level, to the left");
}

TEST_F(PathMenuTest, ShowAndHideButtonKeepTheState) {
    tap(center);
    menu->hideButton();
    EXPECT_TRUE(menu->mainButton()->isHidden());
    // Hiding conceals the button and the items but leaves the expanded flag as it was.
    EXPECT_TRUE(menu->isExpanding());
    for (const auto& item : items) EXPECT_TRUE(item->isHidden());
    menu->showButton();
    EXPECT_FALSE(menu->mainButton()->isHidden());
    for (const auto& item : items) {
        EXPECT_FALSE(item->isHidden());
        // The items come back visible at the centre, not at their end points, even though the menu
        // was open when it was hidden.
        expectNear(item->center(), center, "back at the main button");
    }
}

TEST_F(PathMenuTest, AMenuThatIsGoneIsNeverCalledBack) {
    tap(center);
    settle(0.6);
    tap(center);  // closing: the completion is pending
    ASSERT_EQ(events.size(), 2u);
    std::weak_ptr<FCXPathMenu> weak = menu;
    menu.reset();
    // Expiry here proves that neither the host's views, nor the pending completion, nor the
    // callbacks own the menu. The fixture's pointer was its sole owner.
    EXPECT_TRUE(weak.expired());
    settle(1);
    tap(center);  // the main button stays in the host; a tap reaches nothing
    EXPECT_EQ(events.size(), 2u);
}

}  // namespace
