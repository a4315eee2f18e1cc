/*
 * Checks layer geometry, model and presentation values, tree edits and layout passes through the
 * public getters, without drawing anything. Tests build small layers on the stack or in shared
 * pointers, change them through setters, and read back frames, sublayer lists or a log of layout
 * calls. Many tests run as a sequence in which each expectation depends on the state left by the
 * steps before it, so reordering steps changes the expected values.
 */
#include "platform/layers/Layer.h"

#include "platform/layers/GradientLayer.h"
#include "platform/layers/ShapeLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace kit {
namespace {

constexpr double kEps = 1e-9;

// Allows a tiny difference per coordinate because frames under a rotation come from sines and
// cosines that are not exact.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, kEps);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, kEps);
    EXPECT_NEAR(actual.size.width, expected.size.width, kEps);
    EXPECT_NEAR(actual.size.height, expected.size.height, kEps);
}

// The frame is derived from position, anchor, bounds and transform. With the anchor in the middle,
// position is 10 + 100/2 = 60 and 20 + 50/2 = 45. Moving the anchor to the corner keeps the
// position, so the frame's origin becomes (60, 45). Doubling about the centre gives 60 - 100 = -40
// and 45 - 50 = -5; a quarter turn swaps the sides, giving 60 - 25 = 35 and 45 - 50 = -5.
TEST(LayerGeometry, FrameFollowsPositionAnchorAndTransform) {
    Layer layer;
    layer.setFrame({10, 20, 100, 50});
    EXPECT_EQ(layer.position(), Point(60, 45));
    expectRect(layer.bounds(), {0, 0, 100, 50});

    layer.setAnchorPoint({0, 0});
    expectRect(layer.frame(), {60, 45, 100, 50});

    layer.setAnchorPoint({0.5, 0.5});
    layer.setAffineTransform(AffineTransform::scale(2, 2));
    expectRect(layer.frame(), {-40, -5, 200, 100});

    layer.setAffineTransform(AffineTransform::rotation(std::numbers::pi / 2));
    expectRect(layer.frame(), {35, -5, 50, 100});
}

TEST(LayerGeometry, NonFiniteValuesAreIgnored) {
    Layer layer;
    layer.setFrame({1, 2, 3, 4});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One bad component rejects the whole value: the finite y of 0 is not taken either, or the
    // frame below would move.
    layer.setPosition({nan, 0});
    layer.setBounds({0, 0, std::numeric_limits<double>::infinity(), 1});
    layer.setOpacity(nan);
    expectRect(layer.frame(), {1, 2, 3, 4});
    EXPECT_EQ(layer.opacity(), 1);
}

TEST(LayerPresentation, SettersWriteTheModelAndPresentationOnlyReachesTheRenderer) {
    Layer layer;
    layer.setOpacity(0.25);
    EXPECT_TRUE(layer.setPresentationValueForKey("opacity", 0.75));
    EXPECT_DOUBLE_EQ(layer.opacity(), 0.25);
    EXPECT_DOUBLE_EQ(layer.presentedOpacity(), 0.75);

    // A model change while an animation runs is kept for after it.
    layer.setOpacity(0.5);
    EXPECT_DOUBLE_EQ(layer.presentedOpacity(), 0.75);
    layer.clearPresentationValueForKey("opacity");
    EXPECT_DOUBLE_EQ(layer.presentedOpacity(), 0.5);
}

TEST(LayerPresentation, GeometryFromPresentationLeavesModelGeometryAlone) {
    Layer parent;
    auto child = std::make_shared<Layer>();
    parent.addSublayer(child);
    child->setFrame({0, 0, 10, 10});
    ASSERT_TRUE(child->setPresentationValueForKey("position", Point{100, 100}));
    // Conversion between layers uses the model position, so the corner stays at (0, 0). The
    // presented transform centres the 10 x 10 layer on (100, 100), which puts the same corner at
    // 100 - 5 = 95.
    EXPECT_EQ(child->convertPointToLayer({0, 0}, &parent), Point(0, 0));
    EXPECT_EQ(child->presentedTransformToSuperlayer().apply(Point{0, 0}), Point(95, 95));
}

TEST(LayerPresentation, KeysAndTypesAreChecked) {
    ShapeLayer shape;
    GradientLayer gradient;
    struct Case {
        Layer* layer;
        const char* key;
        AnimatableValue value;
        bool accepted;
    };
    // A value is accepted only if the layer's class knows the key and the value holds the type
    // that key expects. The order matters: the refused Point for strokeEnd follows the accepted
    // 0.5, which must survive it.
    const Case cases[] = {
        {&shape, "strokeEnd", 0.5, true},
        {&shape, "fillColor", Color::red(), true},
        {&shape, "bounds", Rect{0, 0, 1, 1}, true},
        {&shape, "strokeEnd", Point{1, 1}, false},
        {&shape, "noSuchKey", 1.0, false},
        {&gradient, "startPoint", Point{0, 0}, true},
        {&gradient, "strokeEnd", 0.5, false},
        {&gradient, "transform", Transform3D::rotationZ(1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.layer->setPresentationValueForKey(c.key, c.value), c.accepted);
    }
    EXPECT_FALSE(shape.presentationValueForKey("noSuchKey").has_value());
    EXPECT_FALSE(shape.modelValueForKey("noSuchKey").has_value());
    EXPECT_DOUBLE_EQ(shape.presentedStrokeEnd(), 0.5);
    EXPECT_DOUBLE_EQ(shape.strokeEnd(), 1);
    EXPECT_EQ(std::get<double>(*shape.modelValueForKey("strokeEnd")), 1);
}

TEST(LayerTree, InsertionOrderAndReparenting) {
    auto root = std::make_shared<Layer>();
    auto a = std::make_shared<Layer>();
    auto b = std::make_shared<Layer>();
    auto c = std::make_shared<Layer>();
    root->addSublayer(a);
    root->addSublayer(b);
    root->insertSublayer(c, 0);
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<Layer>>{c, a, b}));
    // Inserting a layer that is already a sublayer moves it instead of listing it twice.
    root->insertSublayerAbove(c, b.get());
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<Layer>>{a, b, c}));
    root->insertSublayerBelow(c, a.get());
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<Layer>>{c, a, b}));
    // An index past the end appends.
    root->insertSublayer(a, 99);
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<Layer>>{c, b, a}));

    b->addSublayer(c);
    EXPECT_EQ(c->superlayer(), b.get());
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<Layer>>{b, a}));

    // A layer cannot take itself or an ancestor.
    c->addSublayer(root);
    c->addSublayer(c);
    // The tree is root, b, c at this point, so taking root would close a cycle; both calls leave
    // the links as they were.
    EXPECT_TRUE(c->sublayers().empty());
    EXPECT_EQ(root->superlayer(), nullptr);

    c->removeFromSuperlayer();
    EXPECT_EQ(c->superlayer(), nullptr);
    EXPECT_TRUE(b->sublayers().empty());
}

TEST(LayerTree, SublayersOutliveTheirSuperlayerDetached) {
    auto child = std::make_shared<Layer>();
    {
        auto parent = std::make_shared<Layer>();
        parent->addSublayer(child);
    }
    // The superlayer is a plain pointer, so it has to be cleared when the parent is destroyed at
    // the end of the block, or it would dangle.
    EXPECT_EQ(child->superlayer(), nullptr);
    EXPECT_EQ(&child->rootLayer(), child.get());
}

// Layout runs once per mark, parents before children, and only where marked.
class RecordingLayer : public Layer {
public:
    // The log is held by reference and must outlive the layer.
    explicit RecordingLayer(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void layoutSublayers() override { log_.push_back(name_); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(LayerLayout, MarkedLayersAreLaidOutOnceParentsFirst) {
    std::vector<std::string> log;
    auto root = std::make_shared<RecordingLayer>(log, "root");
    auto child = std::make_shared<RecordingLayer>(log, "child");
    auto grandchild = std::make_shared<RecordingLayer>(log, "grandchild");
    root->addSublayer(child);
    child->addSublayer(grandchild);
    // Nothing was marked by hand: layers newly built and attached already need layout.
    root->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"root", "child", "grandchild"}));

    log.clear();
    root->layoutIfNeeded();
    EXPECT_TRUE(log.empty());

    // Two marks before a pass count as one, and the pass reaches the grandchild through unmarked
    // ancestors without laying those out.
    grandchild->setNeedsLayout();
    grandchild->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"grandchild"}));

    log.clear();
    child->setBounds({0, 0, 5, 5});   // a size change marks the layer
    child->setBounds({3, 3, 5, 5});   // an origin change does not
    root->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"child"}));
}

}  // namespace
}  // namespace kit
