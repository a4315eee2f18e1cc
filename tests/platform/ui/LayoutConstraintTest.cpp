/*
 * Checks that active constraints give views the right frames when their container is laid out. The
 * tests build a small view tree, activate constraints between anchors, run a layout pass on the
 * container and compare the resulting frames. LayoutScene serves the cases with one placed view,
 * and ChainedScene those where a view's place depends on views that are themselves placed by
 * constraints. Beyond plain placement, the tests cover independence from the order of subviews,
 * cycles, replacing constraints at run time and views that have gone.
 */
#include "platform/ui/LayoutConstraint.h"

#include "platform/ui/View.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace kit {
namespace {

using Constraints = std::vector<std::shared_ptr<LayoutConstraint>>;

// A container of 300 x 200 with a sibling at (10, 20, 100, 40) and the view the constraints place.
struct LayoutScene {
    std::shared_ptr<View> container = std::make_shared<View>(Rect{0, 0, 300, 200});
    std::shared_ptr<View> sibling = std::make_shared<View>(Rect{10, 20, 100, 40});
    // Four different numbers, so a part of the frame that no constraint sets can be recognised in
    // the result.
    std::shared_ptr<View> view = std::make_shared<View>(Rect{5, 6, 7, 8});

    LayoutScene() {
        container->addSubview(sibling);
        container->addSubview(view);
    }

    // Lays out from the container, since the constraints refer to its edges and to the sibling,
    // and returns the frame the view ends up with.
    Rect layout() {
        container->layoutIfNeeded();
        return view->frame();
    }
};

class LayoutConstraintTest : public zova::test::RuntimeTest {};

TEST_F(LayoutConstraintTest, PlacesAViewByItsConstraints) {
    const struct {
        const char* name;
        std::function<Constraints(LayoutScene&)> constraints;
        Rect frame;
    } rows[] = {
        {"top, left and right edges with a height",
         [](LayoutScene& s) {
             auto& c = *s.container;
             auto& v = *s.view;
             return Constraints{v.topAnchor().constraintEqualToAnchor(c.topAnchor()),
                                v.leftAnchor().constraintEqualToAnchor(c.leftAnchor()),
                                v.rightAnchor().constraintEqualToAnchor(c.rightAnchor()),
                                v.heightAnchor().constraintEqualToConstant(50)};
         },
         {0, 0, 300, 50}},
        {"all four edges with insets",
         [](LayoutScene& s) {
             auto& c = *s.container;
             auto& v = *s.view;
             // Insets at the right and bottom are negative because constants are added to the
             // anchor: the right edge is 300 - 15 = 285, so the width is 285 - 15 = 270, and the
             // height is 200 - 20 - 10 = 170.
             return Constraints{v.topAnchor().constraintEqualToAnchor(c.topAnchor(), 10),
                                v.leftAnchor().constraintEqualToAnchor(c.leftAnchor(), 15),
                                v.rightAnchor().constraintEqualToAnchor(c.rightAnchor(), -15),
                                v.bottomAnchor().constraintEqualToAnchor(c.bottomAnchor(), -20)};
         },
         {15, 10, 270, 170}},
        {"centred with a size",
         [](LayoutScene& s) {
             auto& c = *s.container;
             auto& v = *s.view;
             // The centre is at 150 across and 100 + 10 = 110 down; taking off half of the size
             // gives 150 - 30 = 120 and 110 - 15 = 95.
             return Constraints{v.centerXAnchor().constraintEqualToAnchor(c.centerXAnchor()),
                                v.centerYAnchor().constraintEqualToAnchor(c.centerYAnchor(), 10),
                                v.widthAnchor().constraintEqualToConstant(60),
                                v.heightAnchor().constraintEqualToConstant(30)};
         },
         {120, 95, 60, 30}},
        {"below a sibling, as wide as it, from the right edge",
         [](LayoutScene& s) {
             auto& c = *s.container;
             auto& v = *s.view;
             auto& b = *s.sibling;
             // The top is 20 + 40 + 5 = 65. The right edge at 290 less the sibling's width of 100
             // gives a left of 190. Nothing sets the height, so the view keeps its 8.
             return Constraints{v.topAnchor().constraintEqualToAnchor(b.bottomAnchor(), 5),
                                v.widthAnchor().constraintEqualToAnchor(b.widthAnchor()),
                                v.rightAnchor().constraintEqualToAnchor(c.rightAnchor(), -10)};
         },
         {190, 65, 100, 8}},
        {"a centre and an edge make the size",
         [](LayoutScene& s) {
             auto& c = *s.container;
             auto& v = *s.view;
             // From the left edge at 100 to the centre at 150 is half the width, so the width is
             // 100. The vertical position and height stay at 6 and 8.
             return Constraints{v.leftAnchor().constraintEqualToAnchor(c.leftAnchor(), 100),
                                v.centerXAnchor().constraintEqualToAnchor(c.centerXAnchor())};
         },
         {100, 6, 100, 8}},
        {"no constraints keep the frame", [](LayoutScene&) { return Constraints{}; }, {5, 6, 7, 8}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LayoutScene scene;
        // The list is a temporary and nothing else here holds the constraints, so activation has
        // to keep them alive until the layout below.
        LayoutConstraint::activateConstraints(row.constraints(scene));
        EXPECT_EQ(scene.layout(), row.frame);
    }
}

// A screen of 300 x 400 whose parts are placed against each other: a header under a 20 pt
// status strip with an icon inside it, a footer on the bottom edge, the body between them, a note
// inside the body and a badge level with the header's icon.
struct ChainedScene {
    std::shared_ptr<View> container = std::make_shared<View>(Rect{0, 0, 300, 400});
    std::shared_ptr<View> header = std::make_shared<View>();
    std::shared_ptr<View> icon = std::make_shared<View>(Rect{10, 5, 20, 20});
    std::shared_ptr<View> body = std::make_shared<View>();
    std::shared_ptr<View> note = std::make_shared<View>();
    std::shared_ptr<View> footer = std::make_shared<View>();
    std::shared_ptr<View> badge = std::make_shared<View>();

    // This order gives the indices their meaning: the constructor's list of views and the expected
    // frames in the test must follow it.
    std::array<View*, 5> placed() const { return {header.get(), body.get(), note.get(), footer.get(), badge.get()}; }

    // Adds the placed views in the order given (indices into placed()), then constrains them.
    explicit ChainedScene(const std::array<std::size_t, 5>& order) {
        // The icon is a child of the header, not of the container, so the badge is constrained to
        // a view with a different parent and the icon's position has to be converted.
        header->addSubview(icon);
        const std::array<std::shared_ptr<View>, 5> views{header, body, note, footer, badge};
        for (const std::size_t index : order) container->addSubview(views[index]);
        auto& c = *container;
        // The dependencies form chains: the body needs both header and footer, the note needs the
        // body, and the badge needs the icon, which moves with the header. In many orders of
        // adding, a view therefore comes before one it depends on.
        LayoutConstraint::activateConstraints({
            header->topAnchor().constraintEqualToAnchor(c.topAnchor(), 20),
            header->leftAnchor().constraintEqualToAnchor(c.leftAnchor()),
            header->rightAnchor().constraintEqualToAnchor(c.rightAnchor()),
            header->heightAnchor().constraintEqualToConstant(50),
            footer->bottomAnchor().constraintEqualToAnchor(c.bottomAnchor()),
            footer->leftAnchor().constraintEqualToAnchor(c.leftAnchor()),
            footer->rightAnchor().constraintEqualToAnchor(c.rightAnchor()),
            footer->heightAnchor().constraintEqualToConstant(40),
            body->topAnchor().constraintEqualToAnchor(header->bottomAnchor()),
            body->bottomAnchor().constraintEqualToAnchor(footer->topAnchor()),
            body->leftAnchor().constraintEqualToAnchor(c.leftAnchor()),
            body->rightAnchor().constraintEqualToAnchor(c.rightAnchor()),
            note->topAnchor().constraintEqualToAnchor(body->topAnchor(), 10),
            note->leftAnchor().constraintEqualToAnchor(body->leftAnchor(), 10),
            note->widthAnchor().constraintEqualToAnchor(body->widthAnchor(), -20),
            note->heightAnchor().constraintEqualToConstant(20),
            badge->centerYAnchor().constraintEqualToAnchor(icon->centerYAnchor()),
            badge->rightAnchor().constraintEqualToAnchor(c.rightAnchor(), -8),
            badge->widthAnchor().constraintEqualToConstant(30),
            badge->heightAnchor().constraintEqualToConstant(16),
        });
    }
};

TEST_F(LayoutConstraintTest, FramesDoNotDependOnTheOrderTheViewsWereAddedIn) {
    // The body runs from the header's end at 20 + 50 = 70 to the footer's top at 400 - 40 = 360,
    // so it is 290 high. The icon's centre is 5 + 10 = 15 inside the header, or 35 in the
    // container, which puts the top of the 16 point badge at 35 - 8 = 27.
    const std::array<Rect, 5> expected{
        Rect{0, 20, 300, 50},    // header
        Rect{0, 70, 300, 290},   // body: between the header and the footer
        Rect{10, 80, 280, 20},   // note: inside the body
        Rect{0, 360, 300, 40},   // footer
        Rect{262, 27, 30, 16},   // badge: level with the icon, which moved down with the header
    };
    // Has to start in ascending order: next_permutation() returns false when it wraps round to
    // that order, so the loop goes through all 120 arrangements.
    std::array<std::size_t, 5> order{0, 1, 2, 3, 4};
    do {
        SCOPED_TRACE(::testing::PrintToString(order));
        ChainedScene scene(order);
        scene.container->layoutIfNeeded();
        const auto placed = scene.placed();
        for (std::size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(placed[i]->frame(), expected[i]) << "view " << i;
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(LayoutConstraintTest, ACycleEndsTheLayoutPass) {
    LayoutScene scene;
    auto& v = *scene.view;
    auto& b = *scene.sibling;
    // Starting from the sibling's bottom at 60, the view would span 60 to 68, the sibling then 68
    // to 108, and so on without end. Where they stop depends on how many rounds are made, so just
    // the sizes are checked.
    LayoutConstraint::activateConstraints({v.topAnchor().constraintEqualToAnchor(b.bottomAnchor()),
                                           b.topAnchor().constraintEqualToAnchor(v.bottomAnchor())});
    // Each pass pushes the two further down: the pass ends all the same, sizes kept.
    EXPECT_EQ(scene.layout().size, (Size{7, 8}));
    EXPECT_EQ(scene.sibling->frame().size, (Size{100, 40}));
}

TEST_F(LayoutConstraintTest, ConstraintsAreReplacedAndFollowTheContainerAtRunTime) {
    LayoutScene scene;
    auto& c = *scene.container;
    auto& v = *scene.view;
    const Constraints strip{v.topAnchor().constraintEqualToAnchor(c.topAnchor()),
                            v.leftAnchor().constraintEqualToAnchor(c.leftAnchor()),
                            v.rightAnchor().constraintEqualToAnchor(c.rightAnchor()),
                            v.heightAnchor().constraintEqualToConstant(50)};
    // Shares three edges with the strip but fixes the bottom instead of the height. With both sets
    // active, the height would be asked to be 50 and 200 at once, so one set is deactivated before
    // the other is activated.
    const Constraints cover{v.topAnchor().constraintEqualToAnchor(c.topAnchor()),
                            v.leftAnchor().constraintEqualToAnchor(c.leftAnchor()),
                            v.rightAnchor().constraintEqualToAnchor(c.rightAnchor()),
                            v.bottomAnchor().constraintEqualToAnchor(c.bottomAnchor())};
    LayoutConstraint::activateConstraints(strip);
    EXPECT_EQ(scene.layout(), (Rect{0, 0, 300, 50}));

    LayoutConstraint::deactivateConstraints(strip);
    LayoutConstraint::activateConstraints(cover);
    // Four, not eight: the deactivated strip has left the view's list.
    EXPECT_EQ(v.constraints().size(), 4u);
    EXPECT_EQ(scene.layout(), (Rect{0, 0, 300, 200}));

    // Nothing is activated again after the resize; the constraints already in place must pick up
    // the container's new size.
    c.setFrame({0, 0, 320, 400});
    EXPECT_EQ(scene.layout(), (Rect{0, 0, 320, 400}));

    LayoutConstraint::deactivateConstraints(cover);
    LayoutConstraint::activateConstraints(strip);
    // Index 3 is the height constraint. Its constant is changed while it is active, and the next
    // layout must use 44 instead of 50.
    strip[3]->setConstant(44);
    EXPECT_EQ(scene.layout(), (Rect{0, 0, 320, 44}));
    EXPECT_FALSE(cover[0]->isActive());
}

TEST_F(LayoutConstraintTest, AConstraintOfAGoneViewDoesNothing) {
    LayoutScene scene;
    auto constraint = scene.view->topAnchor().constraintEqualToAnchor(scene.sibling->bottomAnchor());
    constraint->setActive(true);
    // Both the container and the scene hold the sibling, so it has to be taken out of the tree and
    // reset before it is gone.
    scene.sibling->removeFromSuperview();
    scene.sibling.reset();
    // The constraint is still active, but without the sibling's bottom edge to follow, the view
    // keeps the frame it had.
    EXPECT_EQ(scene.layout(), (Rect{5, 6, 7, 8}));
    scene.view->removeFromSuperview();
    scene.view.reset();
    constraint->setActive(false);
    // With the constrained view gone too, the request to deactivate has no effect and the
    // constraint still reports itself active.
    EXPECT_TRUE(constraint->isActive());
}

}  // namespace
}  // namespace kit
