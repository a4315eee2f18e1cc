#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"
#include "platform/layers/LayerDelegate.h"
#include "platform/ui/LayoutAnchor.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ViewAnimationOptions.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace kit {

class Event;
class GestureRecognizer;
class GraphicsContext;
class Layer;
class Window;

// A rectangle of the screen in a tree of views: geometry and appearance (kept in its layer), the
// subviews it holds and draws over itself, layout, custom drawing and touch handling. Views live
// in std::shared_ptr (std::make_shared<View>(frame)); a view holds its subviews, its superview
// only weakly.
//
// Geometry and appearance are the layer's model values: `frame` is where the view stands in its
// superview, `bounds` its own coordinate space (the origin moves for scrolling), `center` the
// frame's centre; the `transform` turns and scales about the centre. Layout runs in the frame
// step, before drawing: setNeedsLayout marks the view and layoutSubviews is called once for the
// next frame (or at once by layoutIfNeeded). The view's draw() is called by the renderer; a view
// never draws by itself. Main thread only.
class View : public Responder, public LayerDelegate {
public:
    View();
    explicit View(const Rect& frame);
    ~View() override;

    Layer& layer() const { return *layer_; }
    const std::shared_ptr<Layer>& layerPtr() const { return layer_; }

    // Geometry.
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const;
    void setBounds(const Rect& bounds);
    Point center() const;
    void setCenter(Point center);
    AffineTransform transform() const;
    void setTransform(const AffineTransform& transform);

    // Appearance.
    double alpha() const;
    void setAlpha(double alpha);
    bool isHidden() const;
    void setHidden(bool hidden);
    // Clear (the default) draws no background.
    Color backgroundColor() const;
    void setBackgroundColor(const Color& color);
    bool clipsToBounds() const;
    void setClipsToBounds(bool clips);
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    // This view when it has the tag, else the first view with it in the subtree, depth first.
    View* viewWithTag(long tag);
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }

    // The tree.
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // The window the view is in, or null.
    Window* window() const;
    // Each of these first takes the view from its current superview. An index past the end
    // appends; a sibling that is not a subview appends too.
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    // True for the view itself too.
    bool isDescendantOfView(const View* view) const;

    // Coordinates between any two views; a null view means the window (or, outside a window, the
    // topmost superview). Points that cannot be mapped come out infinite, rectangles null.
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;

    // Hit-testing: the deepest view that takes a touch at the point (in this view's coordinates).
    // Hidden views, views with interaction off or an alpha below 0.01, views in a view animation
    // that does not allow user interaction, and points outside pointInside stop the search;
    // subviews are asked front to back. The model geometry counts, not what an animation shows.
    virtual View* hitTest(Point point, const Event* event);
    virtual bool pointInside(Point point, const Event* event) const;

    // Layout.
    void setNeedsLayout();
    void layoutIfNeeded();
    virtual void layoutSubviews() {}

    // Anchors of the constraint layout (LayoutConstraint): the view's active constraints place it
    // in its superview's layout pass, before the superview's layoutSubviews.
    LayoutAnchor leftAnchor() { return anchor(LayoutAttribute::Left); }
    LayoutAnchor rightAnchor() { return anchor(LayoutAttribute::Right); }
    LayoutAnchor topAnchor() { return anchor(LayoutAttribute::Top); }
    LayoutAnchor bottomAnchor() { return anchor(LayoutAttribute::Bottom); }
    LayoutAnchor widthAnchor() { return anchor(LayoutAttribute::Width); }
    LayoutAnchor heightAnchor() { return anchor(LayoutAttribute::Height); }
    LayoutAnchor centerXAnchor() { return anchor(LayoutAttribute::CenterX); }
    LayoutAnchor centerYAnchor() { return anchor(LayoutAttribute::CenterY); }
    // The active constraints that place this view, in the order they were activated.
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return constraints_; }
    // The size that suits the view's content, given room of `size`; by default the current size.
    virtual Size sizeThatFits(Size size) const;
    // Resizes the view to sizeThatFits(its size), keeping its origin.
    void sizeToFit();

    // Drawing: the renderer calls draw() with the context in the view's coordinates, clipped to
    // the bounds and to `rect`, the part to redraw. setNeedsDisplay asks for a redraw.
    virtual void draw(GraphicsContext& context, const Rect& rect);
    void setNeedsDisplay();

    // Animation blocks (see ViewAnimationBlock): the changes that `animations` makes to views
    // (frame, bounds, center, transform, alpha, background colour, their layers' properties) are
    // shown animated over `duration` seconds after `delay`, with the curve of the options (ease
    // in and out by default) or with a spring (a damping ratio below 1 overshoots; the velocity
    // is in changes per second). The completion is called once all of them have stopped, with
    // whether they all ran to their end. performWithoutAnimation makes its changes at once, also
    // inside a block. Main thread only.
    using Animations = std::function<void()>;
    using AnimationCompletion = std::function<void(bool finished)>;
    static void animateWithDuration(double duration, const Animations& animations,
                                    AnimationCompletion completion = nullptr);
    static void animateWithDuration(double duration, double delay, ViewAnimationOptions options,
                                    const Animations& animations, AnimationCompletion completion = nullptr);
    static void animateWithDuration(double duration, double delay, double dampingRatio, double initialVelocity,
                                    ViewAnimationOptions options, const Animations& animations,
                                    AnimationCompletion completion = nullptr);
    static void performWithoutAnimation(const Animations& actions);

    // Hooks around moves in the tree, called on every view of a moved subtree for the window.
    virtual void willMoveToSuperview(View* newSuperview);
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow);
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview);
    virtual void willRemoveSubview(View* subview);

    // Gesture recognizers watch the touches that begin on the view or its subviews.
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // Ends editing in the subtree: asks a first responder inside it to resign (made to when
    // `force`). Returns whether none is left.
    bool endEditing(bool force);

    Responder* nextResponder() const override;

    // LayerDelegate.
    void drawLayer(Layer& layer, GraphicsContext& context, const Rect& dirty) override;
    // None for a plain view (draw does nothing); kinds that draw say otherwise.
    int drawingPaints(const Layer& layer) const override;
    void layoutSublayersOfLayer(Layer& layer) override;
    void layerWillChangeValue(Layer& layer, std::string_view key) override;

protected:
    // For views backed by a layer of another kind (a shape or gradient layer).
    View(std::shared_ptr<Layer> layer, const Rect& frame);

    Window* responderWindow() const override { return window(); }

private:
    friend class Window;
    friend class LayoutConstraint;

    LayoutAnchor anchor(LayoutAttribute attribute) { return LayoutAnchor(self(), attribute); }
    void addConstraint(std::shared_ptr<LayoutConstraint> constraint);
    void removeConstraint(const LayoutConstraint* constraint);

    std::shared_ptr<View> self();
    void insertAt(std::shared_ptr<View> view, std::size_t index);
    // Subviews added while this view was being constructed (before a std::shared_ptr owned it)
    // could not be linked to it; they are linked once it is owned and takes part in the tree.
    void adoptSubviews();
    void detachFromSuperview();
    static void notifyWillMoveToWindow(View& view, Window* window);
    static void notifyDidMoveToWindow(View& view);

    std::shared_ptr<Layer> layer_;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    long tag_ = 0;
    bool userInteractionEnabled_ = true;
};

}  // namespace kit
