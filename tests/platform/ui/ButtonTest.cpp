/*
 * Drives buttons with a simulated finger and checks which events they send, then checks titles,
 * colours and layout on buttons that need no window. The touch tests share a fixture whose two
 * buttons append "name:event" strings to one list, so a single comparison covers both which button
 * reacted and in what order. The state and layout tests build their own buttons and read the
 * values back directly.
 */
#include "platform/ui/Button.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/platform/ui/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit {
namespace {

using Events = std::vector<std::string>;

// Two buttons side by side that log their events.
class ButtonTouches : public test::ControlTest {
protected:
    // The frames meet at x 120: left covers 20 to 120 and right 120 to 220, both from y 100 to
    // 144.
    ButtonTouches() {
        left = add("left", {20, 100, 100, 44});
        right = add("right", {120, 100, 100, 44});
    }

    std::shared_ptr<Button> add(const std::string& name, const Rect& frame) {
        auto button = std::make_shared<Button>(ButtonType::System, frame);
        button->setTitle(name, ControlState::Normal);
        // The name is captured by value because the handler runs long after add has returned, when
        // its reference parameter may be gone.
        button->addTarget([this, name](Control&) { events.push_back(name + ":down"); }, ControlEvents::TouchDown);
        button->addTarget([this, name](Control&) { events.push_back(name + ":inside"); }, ControlEvents::TouchUpInside);
        button->addTarget([this, name](Control&) { events.push_back(name + ":outside"); }, ControlEvents::TouchUpOutside);
        window->addSubview(button);
        return button;
    }

    std::shared_ptr<Button> left;
    std::shared_ptr<Button> right;
    Events events;
};

TEST_F(ButtonTouches, ATapReachesTheButtonUnderTheFingerAndItsActions) {
    // The subviews a button makes while being constructed are linked to it once it is in a tree.
    EXPECT_EQ(left->titleLabel().superview(), left);
    EXPECT_EQ(left->titleLabel().window(), window.get());
    tap({170, 120});
    EXPECT_EQ(events, (Events{"right:down", "right:inside"}));
    events.clear();
    // One point below the top edge at y 100, so the touch lands just inside the left button.
    tap({30, 101});
    EXPECT_EQ(events, (Events{"left:down", "left:inside"}));
}

TEST_F(ButtonTouches, HighlightFollowsTheFingerAndLiftingFarAwayIsOutside) {
    finger.press({70, 120});
    EXPECT_TRUE(left->isHighlighted());
    finger.move({70, 200});  // within the 70-point slop below
    EXPECT_TRUE(left->isHighlighted());
    // The button ends at y 144. The earlier move to 200 was 56 points below it and kept the
    // highlight; 300 is 156 points below, beyond the slop.
    finger.move({70, 300});
    EXPECT_FALSE(left->isHighlighted());
    finger.release({70, 300});
    EXPECT_EQ(events, (Events{"left:down", "left:outside"}));
    EXPECT_FALSE(left->isTracking());
}

TEST_F(ButtonTouches, ADisabledButtonSendsNothingAndHiddenOnesAreNotHit) {
    left->setEnabled(false);
    right->setHidden(true);
    tap({70, 120});
    tap({170, 120});
    EXPECT_TRUE(events.empty());
}

TEST_F(ButtonTouches, AnActionMayRemoveTheButtonWhileItRuns) {
    // The order matters: the fixture's pointer still holds the button while it leaves the window,
    // and is dropped only afterwards. From then on neither the window nor the fixture keeps the
    // button, though its own action is still running.
    left->addTarget([this](Control& sender) { sender.removeFromSuperview(); left.reset(); }, ControlEvents::TouchUpInside);
    tap({70, 120});
    EXPECT_EQ(events, (Events{"left:down", "left:inside"}));
    EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(ButtonTouches, TheHitAreaRuleDecidesWhereEveryButtonTakesTouches) {
    // The rule is static and applies to all buttons, so the destructor clears it even if the test
    // leaves early. Otherwise it would leak into later tests.
    struct Restore {
        ~Restore() { Button::setHitAreaRule(nullptr); }
    } restore;
    // A client rule: at least 44 x 44 around the centre.
    Button::setHitAreaRule([](const Button& button, Point p) {
        // The point is compared with the bounds, so it is in the button's own coordinates. A
        // 20-point side gives (44 - 20) / 2 = 12 points of growth on each side; max keeps a side
        // longer than 44 from shrinking.
        const Rect b = button.bounds();
        const double dx = std::max(44 - b.size.width, 0.0) / 2;
        const double dy = std::max(44 - b.size.height, 0.0) / 2;
        return b.insetBy(-dx, -dy).contains(p);
    });
    auto small = add("small", {200, 300, 20, 20});
    // The button spans x 200 to 220 and the rule widens that to 188 to 232. So 189 hits and 187
    // misses, and once the rule is cleared 189 misses too, which leaves one pair of events.
    tap({200 - 11, 310});
    tap({200 - 13, 310});
    Button::setHitAreaRule(nullptr);
    tap({200 - 11, 310});
    EXPECT_EQ(events, (Events{"small:down", "small:inside"}));
}

struct StateCase {
    ControlState state;
    const char* title;
};

// Lookup goes by the whole combination of states first: Selected with Highlighted has its own
// title, while Highlighted alone has none and falls back to Normal.
TEST(ButtonStates, AStateWithoutItsOwnValueShowsTheNormalOne) {
    Button button(ButtonType::Custom);
    button.setTitle("normal", ControlState::Normal);
    button.setTitle("selected", ControlState::Selected);
    button.setTitle("both", ControlState::Selected | ControlState::Highlighted);
    for (const StateCase& c : std::vector<StateCase>{
             {ControlState::Normal, "normal"},
             {ControlState::Highlighted, "normal"},
             {ControlState::Selected, "selected"},
             {ControlState::Selected | ControlState::Highlighted, "both"},
             {ControlState::Disabled, "normal"},
         }) {
        // The state is printed as a number so that a failure tells which case it was.
        EXPECT_EQ(button.titleForState(c.state), c.title) << static_cast<unsigned>(c.state);
    }
    // No layout call follows the setters, so the label's text has to be current as soon as a state
    // changes.
    button.setSelected(true);
    button.setHighlighted(true);
    EXPECT_EQ(button.titleLabel().text(), "both");
    button.setHighlighted(false);
    EXPECT_EQ(button.titleLabel().text(), "selected");
}

TEST(ButtonStates, SystemButtonsTintFadeAndGreyTheirTitleCustomOnesShowWhatIsSet) {
    Button system(ButtonType::System);
    EXPECT_EQ(system.titleColorForState(ControlState::Normal), Color::systemBlue());
    EXPECT_NEAR(system.titleColorForState(ControlState::Highlighted).a, 0.2, 1e-9);
    EXPECT_EQ(system.titleColorForState(ControlState::Disabled), Color::withWhite(0.56));
    // A colour set for a state wins over the grey that a system button otherwise derives for it.
    system.setTitleColor(Color::red(), ControlState::Disabled);
    EXPECT_EQ(system.titleColorForState(ControlState::Disabled), Color::red());

    Button custom(ButtonType::Custom);
    EXPECT_EQ(custom.titleColorForState(ControlState::Highlighted), Color::white());
    // With nothing set, the highlighted colour was white. Setting Normal alone turns it black,
    // since Highlighted has no colour of its own and a custom button does not fade it.
    custom.setTitleColor(Color::black(), ControlState::Normal);
    EXPECT_EQ(custom.titleColorForState(ControlState::Highlighted), Color::black());
}

TEST(ButtonLayout, ImageAndTitleStandSideBySideAndTheInsetsShiftThem) {
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, 200, 40});
    button->setImage(Image::withColor(Color::red(), {20, 20}), ControlState::Normal);
    button->setTitle("Title", ControlState::Normal);
    button->layoutIfNeeded();
    const Rect image = button->imageView().frame();
    const Rect title = button->titleLabel().frame();
    EXPECT_EQ(image.size, (Size{20, 20}));
    EXPECT_DOUBLE_EQ(image.maxX(), title.minX());
    EXPECT_NEAR((image.minX() + title.maxX()) / 2, 100, 0.5);  // centred as a group
    EXPECT_DOUBLE_EQ(image.midY(), 20);

    // The usual swap: the title moves left by the image's width, the image right by the title's.
    button->setTitleEdgeInsets({0, -20, 0, 20});
    // The width comes from the frame copied before the swap. Each pair of insets adds up to zero,
    // so the parts move without changing the room they have.
    button->setImageEdgeInsets({0, title.size.width, 0, -title.size.width});
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->titleLabel().frame().minX(), image.minX());
    // With the image at x and a title of width w, the title first ended at x + 20 + w. The image
    // moves right by w, which is that end less 20.
    EXPECT_DOUBLE_EQ(button->imageView().frame().minX(), title.maxX() - 20);

    // The swap is undone first, so that the left alignment and the content inset alone give the 8.
    button->setTitleEdgeInsets({});
    button->setImageEdgeInsets({});
    button->setContentHorizontalAlignment(ControlContentHorizontalAlignment::Left);
    button->setContentEdgeInsets({0, 8, 0, 0});
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->imageView().frame().minX(), 8);
}

}  // namespace
}  // namespace kit
