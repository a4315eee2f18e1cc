#include "platform/ui/LayoutConstraint.h"

#include "platform/ui/View.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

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
    std::shared_ptr<View> view = std::make_shared<View>(Rect{5, 6, 7, 8});

    LayoutScene() {
        container->addSubview(sibling);
        container->addSubview(view);
    }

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
             return Constraints{v.topAnchor().constraintEqualToAnchor(b.bottomAnchor(), 5),
                                v.widthAnchor().constraintEqualToAnchor(b.widthAnchor()),
                                v.rightAnchor().constraintEqualToAnchor(c.rightAnchor(), -10)};
         },
         {190, 65, 100, 8}},
        {"a centre and an edge make the size",
         [](LayoutScene& s) {
             auto& c = *s.container;
             auto& v = *s.view;
             return Constraints{v.leftAnchor().constraintEqualToAnchor(c.leftAnchor(), 100),
                                v.centerXAnchor().constraintEqualToAnchor(c.centerXAnchor())};
         },
         {100, 6, 100, 8}},
        {"no constraints keep the frame", [](LayoutScene&) { return Constraints{}; }, {5, 6, 7, 8}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LayoutScene scene;
        LayoutConstraint::activateConstraints(row.constraints(scene));
        EXPECT_EQ(scene.layout(), row.frame);
    }
}

TEST_F(LayoutConstraintTest, ConstraintsAreReplacedAndFollowTheContainerAtRunTime) {
    LayoutScene scene;
    auto& c = *scene.container;
    auto& v = *scene.view;
    const Constraints strip{v.topAnchor().constraintEqualToAnchor(c.topAnchor()),
                            v.leftAnchor().constraintEqualToAnchor(c.leftAnchor()),
                            v.rightAnchor().constraintEqualToAnchor(c.rightAnchor()),
                            v.heightAnchor().constraintEqualToConstant(50)};
    const Constraints cover{v.topAnchor().constraintEqualToAnchor(c.topAnchor()),
                            v.leftAnchor().constraintEqualToAnchor(c.leftAnchor()),
                            v.rightAnchor().constraintEqualToAnchor(c.rightAnchor()),
                            v.bottomAnchor().constraintEqualToAnchor(c.bottomAnchor())};
    LayoutConstraint::activateConstraints(strip);
    EXPECT_EQ(scene.layout(), (Rect{0, 0, 300, 50}));

    LayoutConstraint::deactivateConstraints(strip);
    LayoutConstraint::activateConstraints(cover);
    EXPECT_EQ(v.constraints().size(), 4u);
    EXPECT_EQ(scene.layout(), (Rect{0, 0, 300, 200}));

    c.setFrame({0, 0, 320, 400});
    EXPECT_EQ(scene.layout(), (Rect{0, 0, 320, 400}));

    LayoutConstraint::deactivateConstraints(cover);
    LayoutConstraint::activateConstraints(strip);
    strip[3]->setConstant(44);
    EXPECT_EQ(scene.layout(), (Rect{0, 0, 320, 44}));
    EXPECT_FALSE(cover[0]->isActive());
}

TEST_F(LayoutConstraintTest, AConstraintOfAGoneViewDoesNothing) {
    LayoutScene scene;
    auto constraint = scene.view->topAnchor().constraintEqualToAnchor(scene.sibling->bottomAnchor());
    constraint->setActive(true);
    scene.sibling->removeFromSuperview();
    scene.sibling.reset();
    EXPECT_EQ(scene.layout(), (Rect{5, 6, 7, 8}));
    scene.view->removeFromSuperview();
    scene.view.reset();
    constraint->setActive(false);
    EXPECT_TRUE(constraint->isActive());
}

}  // namespace
}  // namespace kit
