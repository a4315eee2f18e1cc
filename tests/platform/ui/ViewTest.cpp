/*
 * Exercises a view tree on its own, with no frame loop: layout happens when a test calls
 * layoutIfNeeded, and drawing happens when it renders a layer into a bitmap. Trees are built from
 * shared pointers, changed through the subview calls, and then compared with the expected order,
 * hooks or geometry. The hook and layout tests use View subclasses that write to a log or count
 * passes. They clear the log after setup, so a comparison covers just the step under test.
 */
#include "platform/ui/View.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/layers/Layer.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit {
namespace {

using EventLog = std::vector<std::string>;

// Records its hooks as "name:hook".
class RecordingView : public View {
public:
    // The log is held by reference and must outlive the view, so tests declare it before their
    // views.
    RecordingView(EventLog& log, std::string name, const Rect& frame = {}) : View(frame), log_(log), name_(std::move(name)) {}

    void willMoveToSuperview(View* superview) override { add(superview ? "willMoveToSuperview" : "willMoveToSuperview(null)"); }
    // Attaching and detaching write the same text here; the preceding willMoveToSuperview entry
    // tells them apart.
    void didMoveToSuperview() override { add("didMoveToSuperview"); }
    void willMoveToWindow(Window* window) override { add(window ? "willMoveToWindow" : "willMoveToWindow(null)"); }
    // This hook gets no argument, so it asks window() instead. The entry therefore also shows that
    // the window had already changed when the hook ran.
    void didMoveToWindow() override { add(window() ? "didMoveToWindow" : "didMoveToWindow(null)"); }
    void didAddSubview(View*) override { add("didAddSubview"); }
    void willRemoveSubview(View*) override { add("willRemoveSubview"); }
    void layoutSubviews() override { add("layoutSubviews"); }

private:
    void add(const std::string& hook) { log_.push_back(name_ + ":" + hook); }
    EventLog& log_;
    std::string name_;
};

// Gives the layer order the subview list implies, to compare with sublayersOf. The pointers are
// borrowed and compared by identity, so they hold only while the views live.
std::vector<const Layer*> layersOf(const View& view) {
    std::vector<const Layer*> layers;
    for (const auto& subview : view.subviews()) {
        layers.push_back(&subview->layer());
    }
    return layers;
}

std::vector<const Layer*> sublayersOf(const View& view) {
    std::vector<const Layer*> layers;
    for (const auto& sublayer : view.layer().sublayers()) {
        layers.push_back(sublayer.get());
    }
    return layers;
}

TEST(ViewTree, SubviewOperationsKeepTheLayerOrderInStep) {
    auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto a = std::make_shared<View>();
    auto b = std::make_shared<View>();
    auto c = std::make_shared<View>();
    auto d = std::make_shared<View>();
    parent->addSubview(a);
    parent->addSubview(b);
    parent->insertSubview(c, 0);
    // "Above" means later in the list: {c, a, b} becomes {c, d, a, b}.
    parent->insertSubviewAbove(d, c.get());
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{c, d, a, b}));
    EXPECT_EQ(sublayersOf(*parent), layersOf(*parent));

    // The front is the end of the list: {c, d, a, b} becomes {d, a, b, c}, and sending b back
    // gives {b, d, a, c}.
    parent->bringSubviewToFront(c.get());
    parent->sendSubviewToBack(b.get());
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{b, d, a, c}));
    EXPECT_EQ(sublayersOf(*parent), layersOf(*parent));

    // Re-adding a present child moves it: {b, d, a, c} becomes {b, c, d, a}. Taking b out then
    // leaves {c, d, a}, and index 2 puts it before a.
    parent->insertSubviewBelow(c, d.get());
    parent->insertSubview(b, 2);  // moving within: the index counts without the moved view
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{c, d, b, a}));
    EXPECT_EQ(sublayersOf(*parent), layersOf(*parent));

    a->removeFromSuperview();
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(a->layer().superlayer(), nullptr);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{c, d, b}));
}

TEST(ViewTree, ALayerAddedToAViewStaysBelowLaterSubviews) {
    auto parent = std::make_shared<View>();
    auto first = std::make_shared<View>();
    auto extra = std::make_shared<Layer>();
    auto second = std::make_shared<View>();
    parent->addSubview(first);
    parent->layer().addSublayer(extra);
    parent->addSubview(second);
    // Index 1 counts subviews, not layers. The new view goes between first and second, and its
    // layer must land at layer index 2, after extra, which has no subview of its own.
    parent->insertSubview(std::make_shared<View>(), 1);
    const auto& sublayers = parent->layer().sublayers();
    ASSERT_EQ(sublayers.size(), 4u);
    EXPECT_EQ(sublayers[0].get(), &first->layer());
    EXPECT_EQ(sublayers[1].get(), extra.get());
    EXPECT_EQ(sublayers[3].get(), &second->layer());
}

TEST(ViewTree, SuperviewIsWeakAndAncestorsCannotBeAdded) {
    auto child = std::make_shared<View>();
    {
        auto parent = std::make_shared<View>();
        parent->addSubview(child);
        EXPECT_EQ(child->superview(), parent);
        // The call must leave both views as they were: child gains no subview and stays under
        // parent.
        child->addSubview(parent);  // would make a cycle
        EXPECT_TRUE(child->subviews().empty());
    }
    // The block held the sole local reference to parent. Had child kept it alive, superview()
    // would still return it.
    EXPECT_EQ(child->superview(), nullptr);
}

TEST(ViewTree, ViewWithTagSearchesDepthFirstFromItself) {
    auto root = std::make_shared<View>();
    auto a = std::make_shared<View>();
    auto a1 = std::make_shared<View>();
    auto b = std::make_shared<View>();
    root->addSubview(a);
    root->addSubview(b);
    a->addSubview(a1);
    // Both a1 and b carry tag 7. Depth first reaches a1 through a before it reaches b, while a
    // search level by level would return b.
    a1->setTag(7);
    b->setTag(7);
    root->setTag(1);
    EXPECT_EQ(root->viewWithTag(7), a1.get());
    EXPECT_EQ(root->viewWithTag(1), root.get());
    EXPECT_EQ(b->viewWithTag(7), b.get());
    EXPECT_EQ(root->viewWithTag(99), nullptr);
}

TEST(ViewHooks, MovesIntoAndOutOfAWindowAreAnnouncedToTheWholeSubtree) {
    EventLog log;
    auto window = std::make_shared<Window>();
    auto container = std::make_shared<RecordingView>(log, "container");
    auto leaf = std::make_shared<RecordingView>(log, "leaf");
    container->addSubview(leaf);
    log.clear();

    // The window notices nest inside the superview notices. Each window phase covers the whole
    // subtree, parent first, before the next phase starts.
    window->addSubview(container);
    EXPECT_EQ(log, (EventLog{"container:willMoveToSuperview", "container:willMoveToWindow", "leaf:willMoveToWindow",
                        "container:didMoveToWindow", "leaf:didMoveToWindow", "container:didMoveToSuperview"}));

    log.clear();
    auto other = std::make_shared<RecordingView>(log, "other");
    // Putting other into the window first means container changes its parent but not its window.
    window->addSubview(other);
    log.clear();
    other->addSubview(container);  // same window: no window hooks
    EXPECT_EQ(log, (EventLog{"container:willMoveToSuperview", "container:didMoveToSuperview", "other:didAddSubview"}));

    log.clear();
    // Removal starts with the old parent's notice, sent before the child hears anything.
    container->removeFromSuperview();
    EXPECT_EQ(log, (EventLog{"other:willRemoveSubview", "container:willMoveToSuperview(null)",
                        "container:willMoveToWindow(null)", "leaf:willMoveToWindow(null)",
                        "container:didMoveToWindow(null)", "leaf:didMoveToWindow(null)",
                        "container:didMoveToSuperview"}));
    EXPECT_EQ(leaf->window(), nullptr);
}

TEST(ViewLayout, SizeChangesAndNewSubviewsMarkForLayout) {
    EventLog log;
    auto root = std::make_shared<RecordingView>(log, "root", Rect{0, 0, 100, 100});
    auto child = std::make_shared<RecordingView>(log, "child", Rect{0, 0, 10, 10});
    // Uses up any layout mark the new root starts with, so the entries below come from the later
    // steps.
    root->layoutIfNeeded();
    log.clear();

    root->addSubview(child);
    root->layoutIfNeeded();
    EXPECT_EQ(log, (EventLog{"child:willMoveToSuperview", "child:didMoveToSuperview", "root:didAddSubview",
                        "root:layoutSubviews", "child:layoutSubviews"}));

    log.clear();
    child->setCenter({50, 50});  // moving does not need layout
    root->layoutIfNeeded();
    EXPECT_TRUE(log.empty());

    // The new size and the explicit call both ask for layout, yet one pass answers both. Root is
    // not laid out again for a change in its child.
    child->setFrame({0, 0, 20, 10});
    child->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(log, (EventLog{"child:layoutSubviews"}));
}

// A layout hook that places its subview: layout within one pass reaches the subview after it.
class StackView : public View {
public:
    using View::View;
    int passes = 0;
    void layoutSubviews() override {
        ++passes;
        for (const auto& subview : subviews()) {
            // Every subview gets the full width and height 10 at the same origin; the test needs a
            // resize from the parent, not a real stack.
            subview->setFrame({0, 0, bounds().size.width, 10});
        }
    }
};

// Notes the size it has during layout, which shows whether layout ran before or after the parent's
// resize.
class SizedView : public View {
public:
    using View::View;
    int passes = 0;
    Size laidOutSize;
    void layoutSubviews() override {
        ++passes;
        laidOutSize = bounds().size;
    }
    Size sizeThatFits(Size) const override { return {42, 17}; }
};

TEST(ViewLayout, ParentLayoutThatResizesAChildLaysTheChildOutInTheSamePass) {
    auto stack = std::make_shared<StackView>(Rect{0, 0, 80, 80});
    auto item = std::make_shared<SizedView>();
    stack->addSubview(item);
    // The item starts with an empty frame and is resized to 80 by 10 inside the stack's pass.
    // Laying it out too early would record the old size or need a second pass.
    stack->layoutIfNeeded();
    EXPECT_EQ(stack->passes, 1);
    EXPECT_EQ(item->passes, 1);
    EXPECT_EQ(item->laidOutSize, Size(80, 10));
}

TEST(ViewLayout, SizeToFitKeepsTheOrigin) {
    auto view = std::make_shared<SizedView>(Rect{5, 6, 1, 1});
    view->sizeToFit();
    EXPECT_EQ(view->frame(), Rect(5, 6, 42, 17));
}

TEST(ViewDrawing, AViewDrawsItsOwnContentClippedToItsBounds) {
    struct Painter : View {
        using View::View;
        Rect dirty;
        void draw(GraphicsContext& context, const Rect& rect) override {
            dirty = rect;
            context.setFillColor(Color::green());
            // The fill runs from -10 to 90 in the painter's own coordinates, far past its 10 by 10
            // bounds, so clipping alone limits it.
            context.fillRect({-10, -10, 100, 100});
        }
    };
    auto root = std::make_shared<View>(Rect{0, 0, 40, 40});
    auto painter = std::make_shared<Painter>(Rect{10, 10, 10, 10});
    root->addSubview(painter);
    BitmapContext bitmap({40, 40}, 1);
    root->layer().renderInContext(bitmap.context());
    const ImagePtr image = bitmap.makeImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(painter->dirty, Rect(0, 0, 10, 10));
    // The painter covers 10 to 20 in the root. Point (15, 15) is inside; (25, 15) is outside but
    // would be green if the fill were not clipped.
    EXPECT_EQ(image->pixel(15, 15), Color::green());
    EXPECT_EQ(image->pixel(25, 15).a, 0);
}

TEST(ViewGeometry, FrameBoundsAndCenterAgree) {
    auto view = std::make_shared<View>(Rect{10, 20, 30, 40});
    EXPECT_EQ(view->center(), Point(25, 40));
    EXPECT_EQ(view->bounds(), Rect(0, 0, 30, 40));
    // The center stays at (25, 40) while the width grows to 60, so the frame's x becomes 25 - 30 =
    // -5. The bounds origin (5, 5) does not shift the frame.
    view->setBounds({5, 5, 60, 40});
    EXPECT_EQ(view->frame(), Rect(-5, 20, 60, 40));
    view->setCenter({0, 0});
    EXPECT_EQ(view->frame(), Rect(-30, -20, 60, 40));
    // Scaling works around the center: 60 by 40 shows as 30 by 20, so the frame starts at (-15,
    // -10). The bounds keep their unscaled size.
    view->setTransform(AffineTransform::scale(0.5, 0.5));
    EXPECT_EQ(view->frame(), Rect(-15, -10, 30, 20));
    EXPECT_EQ(view->bounds(), Rect(5, 5, 60, 40));
}

}  // namespace
}  // namespace kit
