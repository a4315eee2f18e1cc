#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"
#include "platform/graphics/Transform3D.h"
#include "platform/layers/AnimatableProperty.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class Animation;
class GraphicsContext;
class LayerDelegate;

// A node of the layer tree: geometry, appearance and sublayers, drawn by the Renderer. Every view
// has one; layers also stand on their own (shape and gradient layers added to a view's layer).
//
// Geometry follows the platform: `position` is where the `anchorPoint` (a fraction of the bounds
// size) sits in the superlayer; the `transform` turns and scales about that point; `bounds.origin`
// is the coordinate of the layer's top-left corner in its own space (scroll views move it).
//
// Every animatable property keeps two values. Setters write the model value at once; getters,
// layout, coordinate conversion and hit-testing read it. An animation supplies a presentation
// value by key (setPresentationValueForKey), which the renderer shows instead until cleared. The
// keys are the platform's: "bounds", "position", "anchorPoint", "zPosition", "transform",
// "opacity", "backgroundColor", "cornerRadius", "borderWidth", "borderColor", "shadowColor",
// "shadowOffset", "shadowOpacity", "shadowRadius"; subclasses add their own.
//
// Setters return early when nothing changes and otherwise mark the layer for the next frame; the
// Compositor turns the marks into redrawn screen areas. Geometry setters ignore values that are
// not finite. Main thread only.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Geometry (model values).
    Rect bounds() const { return bounds_.model(); }
    void setBounds(const Rect& bounds);
    Point position() const { return position_.model(); }
    void setPosition(Point position);
    Point anchorPoint() const { return anchorPoint_.model(); }
    void setAnchorPoint(Point anchorPoint);
    double zPosition() const { return zPosition_.model(); }
    void setZPosition(double zPosition);
    const Transform3D& transform() const { return transform_.model(); }
    void setTransform(const Transform3D& transform);
    AffineTransform affineTransform() const { return transform().affine(); }
    void setAffineTransform(const AffineTransform& transform);
    // The bounds as they stand in the superlayer (the box around them when transformed). Setting
    // it sets the bounds size and the position, as the platform does.
    Rect frame() const;
    void setFrame(const Rect& frame);

    // Appearance (model values).
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double opacity() const { return opacity_.model(); }
    void setOpacity(double opacity);
    // Clips the contents and the sublayers to the bounds, rounded by the corner radius.
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks);
    const Color& backgroundColor() const { return backgroundColor_.model(); }
    void setBackgroundColor(const Color& color);
    // Rounds the background and the border; the contents and sublayers only with masksToBounds.
    double cornerRadius() const { return cornerRadius_.model(); }
    void setCornerRadius(double radius);
    // The border is drawn inside the bounds, above the sublayers.
    double borderWidth() const { return borderWidth_.model(); }
    void setBorderWidth(double width);
    const Color& borderColor() const { return borderColor_.model(); }
    void setBorderColor(const Color& color);
    // The shadow is cast by everything the layer draws (its sublayers included), blurred by the
    // radius. It shows when the opacity is above 0 and the layer does not mask to its bounds; by
    // default it is black, offset (0, −3), radius 3.
    const Color& shadowColor() const { return shadowColor_.model(); }
    void setShadowColor(const Color& color);
    Size shadowOffset() const { return shadowOffset_.model(); }
    void setShadowOffset(Size offset);
    double shadowOpacity() const { return shadowOpacity_.model(); }
    void setShadowOpacity(double opacity);
    double shadowRadius() const { return shadowRadius_.model(); }
    void setShadowRadius(double radius);
    // An image stretched over the bounds.
    const ImagePtr& contents() const { return contents_; }
    void setContents(ImagePtr image);

    // The tree. The superlayer is not owned; it detaches its sublayers when it goes.
    Layer* superlayer() const { return superlayer_; }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    // Each of these first removes the layer from its current superlayer. An index past the end
    // appends; a sibling that is not a sublayer appends too.
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
    void insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling);
    void insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling);
    void removeFromSuperlayer();
    // The topmost superlayer (this layer when it has none).
    const Layer& rootLayer() const;
    bool isDescendantOf(const Layer& ancestor) const;

    // Coordinates (model values). A null layer stands for the root layer's space. Layers in
    // different trees meet in the space their root layers are positioned in. A point that cannot
    // be mapped (a transform that flattens everything) comes out with infinite coordinates, a
    // rectangle as the null rectangle.
    AffineTransform transformToSuperlayer() const;
    Point convertPointToLayer(Point point, const Layer* layer) const;
    Point convertPointFromLayer(Point point, const Layer* layer) const;
    Rect convertRectToLayer(const Rect& rect, const Layer* layer) const;
    Rect convertRectFromLayer(const Rect& rect, const Layer* layer) const;

    // Drawing. Content drawn by drawInContext is redrawn when setNeedsDisplay is called (and when
    // the layer changes); by default it asks the delegate.
    void setNeedsDisplay();
    virtual void drawInContext(GraphicsContext& context, const Rect& dirty);
    // How many paints drawInContext makes at most (LayerDelegate::drawingPaints); layers that
    // draw on their own answer for themselves.
    virtual int drawingPaints() const;
    // Draws the layer and its sublayers into the context in the layer's own coordinates.
    void renderInContext(GraphicsContext& context);
    // Not owned; a view clears itself when it goes.
    LayerDelegate* delegate() const { return delegate_; }
    void setDelegate(LayerDelegate* delegate) { delegate_ = delegate; }

    // Layout. A bounds size change and a new sublayer mark the layer; layoutIfNeeded lays out
    // the marked layers of this subtree, parents before children.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    // By default asks the delegate.
    virtual void layoutSublayers();

    // Animations (run by the AnimationEngine). The layer keeps a copy of the animation under the
    // key, replacing (and stopping) one already there; an empty key adds one that no key reaches.
    // While the animation runs the model values stay as set and the screen shows the animation.
    void addAnimation(const Animation& animation, const std::string& key = {});
    void removeAnimationForKey(std::string_view key);
    void removeAllAnimations();
    std::shared_ptr<const Animation> animationForKey(std::string_view key) const;
    std::vector<std::string> animationKeys() const;

    // Values by key or key path ("opacity", "transform.rotation.z"). The model value; the
    // presentation value, which for an animated layer is what its animations show at this
    // instant (else the value set by setPresentationValueForKey, else the model value). Unknown
    // keys and values of the wrong type are refused (false, nothing).
    std::optional<AnimatableValue> modelValueForKey(std::string_view key) const;
    std::optional<AnimatableValue> presentationValueForKey(std::string_view key) const;
    bool setPresentationValueForKey(std::string_view key, const AnimatableValue& value);
    void clearPresentationValueForKey(std::string_view key);

    // The values the renderer shows: the presentation value where there is one, else the model.
    const Rect& presentedBounds() const { return bounds_.presented(); }
    Point presentedPosition() const { return position_.presented(); }
    Point presentedAnchorPoint() const { return anchorPoint_.presented(); }
    double presentedZPosition() const { return zPosition_.presented(); }
    const Transform3D& presentedTransform() const { return transform_.presented(); }
    double presentedOpacity() const { return opacity_.presented(); }
    const Color& presentedBackgroundColor() const { return backgroundColor_.presented(); }
    double presentedCornerRadius() const { return cornerRadius_.presented(); }
    double presentedBorderWidth() const { return borderWidth_.presented(); }
    const Color& presentedBorderColor() const { return borderColor_.presented(); }
    const Color& presentedShadowColor() const { return shadowColor_.presented(); }
    Size presentedShadowOffset() const { return shadowOffset_.presented(); }
    double presentedShadowOpacity() const { return shadowOpacity_.presented(); }
    double presentedShadowRadius() const { return shadowRadius_.presented(); }
    AffineTransform presentedTransformToSuperlayer() const;
    // Whether the shadow shows.
    bool presentedHasShadow() const;

    // Whether a change of the property `key` only moves, turns, scales or fades the layer as a
    // whole ("position", "anchorPoint", "transform", "zPosition", "opacity"): what its subtree
    // draws in its own space stays as it was.
    static bool movesAsAWhole(std::string_view key);
    // Where the layer's own drawing (not its sublayers') may reach, in its own coordinates,
    // shadow excluded.
    virtual Rect presentedContentExtent() const;

protected:
    // Subclasses answer for their own keys and hand the rest to the base class.
    virtual AnimatablePropertyBase* animatableProperty(std::string_view key);
    const AnimatablePropertyBase* animatableProperty(std::string_view key) const {
        return const_cast<Layer*>(this)->animatableProperty(key);
    }

    // For setters of the animatable property `key`: writes the model value and marks the layer
    // when it changed. Setting a value, even the same one, may start an animation: inside a view
    // animation block for a view's layer, implicitly for a layer on its own (AnimationEngine).
    template <class T>
    bool updateModel(std::string_view key, AnimatableProperty<T>& property, const T& value) {
        willChangeValueForKey(key);
        if (!property.setModel(value)) {
            return false;
        }
        noteChange(key);
        return true;
    }

private:
    friend class AnimationEngine;
    friend class Compositor;
    friend class Renderer;

    void willChangeValueForKey(std::string_view key);
    // Marks the layer for the next frame after a change of the property `key` (one that leaves
    // the value shown as it was when `shows` is false).
    void noteChange(std::string_view key, bool shows = true);

    void attach(std::shared_ptr<Layer> layer, std::size_t index);
    // Detaches a sublayer (present in sublayers_) and records where it was shown.
    void detach(Layer& layer);
    void propagateChange();
    void propagateLayout();
    // Sets one of the frame flags; a root layer that had nothing pending asks for a frame.
    void raise(bool& flag);
    bool hasPendingWork() const;
    Layer& mutableRoot();
    // Transform from this layer's space to the space its root layer is positioned in.
    AffineTransform transformToRootParent() const;

    AnimatableProperty<Rect> bounds_;
    AnimatableProperty<Point> position_;
    AnimatableProperty<Point> anchorPoint_{Point{0.5, 0.5}};
    AnimatableProperty<double> zPosition_{0.0};
    AnimatableProperty<Transform3D> transform_;
    AnimatableProperty<double> opacity_{1.0};
    AnimatableProperty<Color> backgroundColor_{Color::clear()};
    AnimatableProperty<double> cornerRadius_{0.0};
    AnimatableProperty<double> borderWidth_{0.0};
    AnimatableProperty<Color> borderColor_{Color::black()};
    AnimatableProperty<Color> shadowColor_{Color::black()};
    AnimatableProperty<Size> shadowOffset_{Size{0, -3}};
    AnimatableProperty<double> shadowOpacity_{0.0};
    AnimatableProperty<double> shadowRadius_{3.0};
    bool hidden_ = false;
    bool masksToBounds_ = false;
    ImagePtr contents_;

    Layer* superlayer_ = nullptr;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    LayerDelegate* delegate_ = nullptr;

    bool needsLayout_ = false;
    bool descendantNeedsLayout_ = false;

    // Frame bookkeeping of the Compositor. A changed layer is redrawn with its subtree where it
    // was shown and where it shows now; `shown_` is the screen area (in the root layer's space)
    // that the subtree covered when last drawn. `removedAreas_` collects, on a root layer, the
    // areas of subtrees removed since the last frame.
    bool changed_ = true;
    bool descendantChanged_ = false;
    // Set with changed_ unless every change since the last frame only moved or faded the layer as
    // a whole (movesAsAWhole), and when a sublayer leaves: what the layer draws in its own space
    // may differ, so a bitmap of its subtree (LayerRasters) is out of date.
    bool contentChanged_ = true;
    // Set with changed_ when the layer may draw somewhere else than before: its geometry, its
    // order among its siblings or its shadow's reach changed, or it was added. Otherwise a change
    // repaints it where it stands.
    bool placeChanged_ = true;
    // Set with changed_ when whether or how strongly it shows changed (hidden, opacity).
    bool visibilityChanged_ = false;
    // Set by the Renderer each time it draws the layer: whether it made a paint of its own
    // (background, contents, drawing, border). A repaint of a layer that made none, and makes none,
    // changes nothing.
    bool drewSomething_ = false;
    // Set once the Compositor has taken the layer in: from then on a layer on its own animates
    // its changes implicitly.
    bool committed_ = false;
    Rect shown_ = Rect::null();
    std::vector<Rect> removedAreas_;
    // Set by the Compositor on its root: asks the loop for a pass, so a change made outside any
    // task still reaches the screen.
    std::function<void()> frameRequest_;
};

}  // namespace kit
