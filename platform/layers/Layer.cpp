/*
 * Keeps a tree of layers with their geometry and appearance, and the flags that tell drawing and
 * layout what to revisit. A change raises a flag on its layer and marks the ancestors up to the
 * root, where the first mark on an idle tree asks for a frame. Layers own their sublayers through
 * shared pointers and point back with a raw superlayer_, which attach(), detach() and the
 * destructor keep in step. Animated properties have a model and a presented value: frame() and the
 * conversions use the model, drawing the presented one.
 */
#include "platform/layers/Layer.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/layers/AnimationEngine.h"
#include "platform/layers/KeyPath.h"
#include "platform/layers/LayerDelegate.h"
#include "platform/layers/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

namespace kit {

namespace {

bool isFinite(double v) { return std::isfinite(v); }
bool isFinite(Point p) { return isFinite(p.x) && isFinite(p.y); }
bool isFinite(Size s) { return isFinite(s.width) && isFinite(s.height); }
bool isFinite(const Rect& r) { return isFinite(r.origin) && isFinite(r.size); }
bool isFinite(const Transform3D& t) {
    for (double v : {t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24, t.m31, t.m32, t.m33, t.m34, t.m41,
                     t.m42, t.m43, t.m44}) {
        if (!isFinite(v)) {
            return false;
        }
    }
    return true;
}

// Layer space to superlayer space: the anchor point moves to `position` after the transform.
AffineTransform toSuperlayer(const Rect& bounds, Point position, Point anchor, const Transform3D& transform) {
    // Bounds (0, 0, 100, 50) with anchor (0.5, 0.5), position (200, 100) and an identity
    // transform: the anchor is (50, 25), so the corner (0, 0) lands on (150, 75). Taking the
    // anchor to the origin first makes the transform turn and scale about it.
    const double ax = bounds.origin.x + anchor.x * bounds.size.width;
    const double ay = bounds.origin.y + anchor.y * bounds.size.height;
    return AffineTransform::translation(-ax, -ay)
        .concat(transform.affine())
        .concat(AffineTransform::translation(position.x, position.y));
}

// Stands for a point with no image in the target space; infinite coordinates lie in no finite
// rectangle, so a containment test on them fails.
Point unmappablePoint() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    return {inf, inf};
}

}  // namespace

Layer::Layer() = default;

Layer::~Layer() {
    // A sublayer may outlive this layer through another shared pointer, and its raw superlayer_
    // would then dangle.
    for (const auto& sublayer : sublayers_) {
        sublayer->superlayer_ = nullptr;
    }
}

// Geometry.

void Layer::setBounds(const Rect& bounds) {
    if (!isFinite(bounds)) {
        return;
    }
    // Taken first, because updateModel may replace the model value. A change of the origin alone,
    // as in scrolling, asks for no layout.
    const Size oldSize = bounds_.model().size;
    if (updateModel("bounds", bounds_, bounds) && oldSize != bounds.size) {
        setNeedsLayout();
    }
}

void Layer::setPosition(Point position) {
    if (isFinite(position)) {
        updateModel("position", position_, position);
    }
}

void Layer::setAnchorPoint(Point anchorPoint) {
    if (isFinite(anchorPoint)) {
        updateModel("anchorPoint", anchorPoint_, anchorPoint);
    }
}

void Layer::setZPosition(double zPosition) {
    if (isFinite(zPosition)) {
        updateModel("zPosition", zPosition_, zPosition);
    }
}

void Layer::setTransform(const Transform3D& transform) {
    if (isFinite(transform)) {
        updateModel("transform", transform_, transform);
    }
}

void Layer::setAffineTransform(const AffineTransform& transform) {
    setTransform(Transform3D::fromAffine(transform));
}

Rect Layer::frame() const {
    const Rect& b = bounds_.model();
    return transformToSuperlayer().apply(b);
}

void Layer::setFrame(const Rect& frame) {
    if (!isFinite(frame)) {
        return;
    }
    // Turns the frame into a bounds size and a position, keeping the bounds origin. With an
    // identity transform and anchor (0.5, 0.5), the frame (10, 20, 100, 50) gives a size of 100 by
    // 50 and the position (60, 45).
    const Rect r = frame.standardized();
    const Point anchor = anchorPoint_.model();
    const Rect& b = bounds_.model();
    setBounds({b.origin, r.size});
    setPosition({r.origin.x + anchor.x * r.size.width, r.origin.y + anchor.y * r.size.height});
}

// Appearance.

void Layer::setHidden(bool hidden) {
    if (hidden_ != hidden) {
        hidden_ = hidden;
        visibilityChanged_ = true;  // what it draws stays as it is
        raise(changed_);
        propagateChange();
    }
}

void Layer::setOpacity(double opacity) {
    if (isFinite(opacity)) {
        updateModel("opacity", opacity_, opacity);
    }
}

void Layer::setMasksToBounds(bool masks) {
    if (masksToBounds_ != masks) {
        masksToBounds_ = masks;
        // Masking also decides whether there is a shadow (see presentedHasShadow), so the area the
        // layer covers may change along with its content.
        placeChanged_ = true;
        setNeedsDisplay();
    }
}

void Layer::setBackgroundColor(const Color& color) { updateModel("backgroundColor", backgroundColor_, color); }

void Layer::setCornerRadius(double radius) {
    if (isFinite(radius)) {
        updateModel("cornerRadius", cornerRadius_, radius);
    }
}

void Layer::setBorderWidth(double width) {
    if (isFinite(width)) {
        updateModel("borderWidth", borderWidth_, width);
    }
}

void Layer::setBorderColor(const Color& color) { updateModel("borderColor", borderColor_, color); }

void Layer::setShadowColor(const Color& color) { updateModel("shadowColor", shadowColor_, color); }

void Layer::setShadowOffset(Size offset) {
    if (isFinite(offset)) {
        updateModel("shadowOffset", shadowOffset_, offset);
    }
}

void Layer::setShadowOpacity(double opacity) {
    if (isFinite(opacity)) {
        updateModel("shadowOpacity", shadowOpacity_, opacity);
    }
}

void Layer::setShadowRadius(double radius) {
    if (isFinite(radius)) {
        updateModel("shadowRadius", shadowRadius_, radius);
    }
}

void Layer::setContents(ImagePtr image) {
    if (contents_ != image) {
        contents_ = std::move(image);
        setNeedsDisplay();
    }
}

// The tree.

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
    insertSublayer(std::move(layer), std::numeric_limits<std::size_t>::max());
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index) {
    if (!layer || layer.get() == this || isDescendantOf(*layer)) {
        return;  // a layer cannot hold itself or an ancestor
    }
    // A layer has one superlayer at a time. When that is already this layer, index counts in the
    // list without it: moving a to 2 in a, b, c gives b, c, a.
    if (layer->superlayer_) {
        layer->superlayer_->detach(*layer);
    }
    attach(std::move(layer), index);
}

void Layer::insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling) {
    if (!layer || layer.get() == sibling) {
        return;
    }
    // Taken out first so that the sibling's index fits the shortened list: putting a below c in a,
    // b, c finds c at 1 and gives b, a, c, where the old index 2 would put a after c. If the
    // sibling is not found, the layer goes to the end.
    if (layer->superlayer_ == this) {
        detach(*layer);
    }
    const auto it = std::find_if(sublayers_.begin(), sublayers_.end(),
                                 [sibling](const auto& s) { return s.get() == sibling; });
    insertSublayer(std::move(layer), static_cast<std::size_t>(it - sublayers_.begin()));
}

void Layer::insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling) {
    if (!layer || layer.get() == sibling) {
        return;
    }
    if (layer->superlayer_ == this) {
        detach(*layer);
    }
    const auto it = std::find_if(sublayers_.begin(), sublayers_.end(),
                                 [sibling](const auto& s) { return s.get() == sibling; });
    const std::size_t index = it == sublayers_.end() ? sublayers_.size() : static_cast<std::size_t>(it - sublayers_.begin()) + 1;
    insertSublayer(std::move(layer), index);
}

void Layer::removeFromSuperlayer() {
    if (superlayer_) {
        // The superlayer's list may hold the last reference to this layer, so nothing here may
        // touch a member after the call.
        superlayer_->detach(*this);
    }
}

void Layer::attach(std::shared_ptr<Layer> layer, std::size_t index) {
    Layer& added = *layer;
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
    added.superlayer_ = this;
    // Areas it collected as a root are in a space it no longer draws in.
    added.removedAreas_.clear();
    // Set directly and not through raise(): with a superlayer this layer is no root and asks for
    // no frame itself. propagateChange() carries the mark up instead.
    added.changed_ = true;
    added.contentChanged_ = true;
    added.placeChanged_ = true;
    added.propagateChange();
    added.setNeedsLayout();
    setNeedsLayout();
}

void Layer::detach(Layer& layer) {
    // Keep the layer alive until it is fully detached.
    const auto it = std::find_if(sublayers_.begin(), sublayers_.end(),
                                 [&layer](const auto& s) { return s.get() == &layer; });
    if (it == sublayers_.end()) {
        return;
    }
    const std::shared_ptr<Layer> keep = *it;
    // The area goes to the root, since the layer will no longer be in the tree to report it.
    // Clearing shown_ keeps the same area from being handed over twice.
    if (!layer.shown_.isNull()) {
        Layer& root = mutableRoot();
        // Must come before the push_back: hasPendingWork() counts removed areas, so an idle root
        // would look busy and raise() would ask for no frame.
        root.raise(root.descendantChanged_);
        root.removedAreas_.push_back(layer.shown_);
        layer.shown_ = Rect::null();
    }
    // What this layer's subtree draws changed: the Compositor comes by to hear it.
    contentChanged_ = true;
    raise(descendantChanged_);
    propagateChange();
    sublayers_.erase(it);
    layer.superlayer_ = nullptr;
    setNeedsLayout();
}

const Layer& Layer::rootLayer() const {
    const Layer* layer = this;
    while (layer->superlayer_) {
        layer = layer->superlayer_;
    }
    return *layer;
}

Layer& Layer::mutableRoot() {
    Layer* layer = this;
    while (layer->superlayer_) {
        layer = layer->superlayer_;
    }
    return *layer;
}

bool Layer::isDescendantOf(const Layer& ancestor) const {
    for (const Layer* layer = this; layer; layer = layer->superlayer_) {
        if (layer == &ancestor) {
            return true;
        }
    }
    return false;
}

// Coordinates.

AffineTransform Layer::transformToSuperlayer() const {
    return toSuperlayer(bounds_.model(), position_.model(), anchorPoint_.model(), transform_.model());
}

AffineTransform Layer::presentedTransformToSuperlayer() const {
    return toSuperlayer(bounds_.presented(), position_.presented(), anchorPoint_.presented(),
                        transform_.presented());
}

AffineTransform Layer::transformToRootParent() const {
    // Starts in this layer's own space and adds each ancestor's step after the last, the root's
    // included, so the result is in the space the root is placed in.
    AffineTransform t;
    for (const Layer* layer = this; layer; layer = layer->superlayer_) {
        t = t.concat(layer->transformToSuperlayer());
    }
    return t;
}

Point Layer::convertPointToLayer(Point point, const Layer* layer) const {
    const Layer& target = layer ? *layer : rootLayer();
    // Goes up to the space around the root and down again by the target's inverse; without a
    // layer, the target is the root's own space. There is no inverse when a transform on the way
    // flattens the target, for example a scale of 0.
    const auto inverse = target.transformToRootParent().inverted();
    if (!inverse) {
        return unmappablePoint();
    }
    return transformToRootParent().concat(*inverse).apply(point);
}

Point Layer::convertPointFromLayer(Point point, const Layer* layer) const {
    const Layer& source = layer ? *layer : rootLayer();
    return source.convertPointToLayer(point, this);
}

Rect Layer::convertRectToLayer(const Rect& rect, const Layer* layer) const {
    const Layer& target = layer ? *layer : rootLayer();
    const auto inverse = target.transformToRootParent().inverted();
    if (!inverse || rect.isNull()) {
        return Rect::null();
    }
    return transformToRootParent().concat(*inverse).apply(rect);
}

Rect Layer::convertRectFromLayer(const Rect& rect, const Layer* layer) const {
    const Layer& source = layer ? *layer : rootLayer();
    return source.convertRectToLayer(rect, this);
}

// Drawing.

void Layer::setNeedsDisplay() {
    contentChanged_ = true;
    raise(changed_);
    propagateChange();
}

// Sorts a change by what the key affects: "position" marks the place alone, "opacity" the
// visibility alone, "backgroundColor" the content alone, and "bounds" or "shadowRadius" both
// content and place. A subclass's key such as "startPoint" counts as content.
void Layer::noteChange(std::string_view key, bool shows) {
    if (!shows) {
        // The value shown stays (an animation from a bounds to the same bounds ended): the frame
        // is drawn again, as before, but nothing the layer draws changed.
        raise(changed_);
        propagateChange();
        return;
    }
    if (!movesAsAWhole(key)) {
        contentChanged_ = true;
    }
    if (key == "bounds" || key.starts_with("shadow") || (movesAsAWhole(key) && key != "opacity")) {
        placeChanged_ = true;
    }
    if (key == "opacity") {
        visibilityChanged_ = true;
    }
    raise(changed_);
    propagateChange();
}

bool Layer::movesAsAWhole(std::string_view key) {
    return key == "position" || key == "anchorPoint" || key == "transform" || key == "zPosition" ||
           key == "opacity";
}

void Layer::propagateChange() {
    // Stops at the first ancestor already marked, which relies on the ancestors of a marked layer
    // being marked too. Clearing a flag above while one stays set below would keep later changes
    // from reaching the root.
    for (Layer* layer = superlayer_; layer && !layer->descendantChanged_; layer = layer->superlayer_) {
        layer->raise(layer->descendantChanged_);
    }
}

void Layer::raise(bool& flag) {
    if (flag) {
        return;
    }
    // Worked out before the flag goes up, since the flag itself counts as pending work. Only a
    // root that goes from idle to busy asks for a frame, so ten changes in a row make one request.
    const bool idle = !superlayer_ && !hasPendingWork();
    flag = true;
    if (idle && frameRequest_) {
        frameRequest_();
    }
}

bool Layer::hasPendingWork() const {
    // contentChanged_, placeChanged_ and visibilityChanged_ do not count here: callers set them
    // just before raise(), and counting them would make an idle root look busy and lose its frame
    // request.
    return changed_ || descendantChanged_ || needsLayout_ || descendantNeedsLayout_ || !removedAreas_.empty();
}

int Layer::drawingPaints() const {
    // A plain layer without a delegate draws nothing; kinds of their own are asked to say.
    if (delegate_) return delegate_->drawingPaints(*this);
    // typeid compares the exact class, so a subclass that does not override this method gets
    // kManyPaints, however little it draws.
    return typeid(*this) == typeid(Layer) ? 0 : LayerDelegate::kManyPaints;
}

void Layer::drawInContext(GraphicsContext& context, const Rect& dirty) {
    if (!delegate_) {
        return;
    }
    const Rect bounds = bounds_.presented().standardized();
    const Rect area = dirty.intersection(bounds);
    if (area.isEmpty()) {
        return;
    }
    // The clip covers the whole bounds while the delegate is told only the dirty part, so drawing
    // more than that part still cannot leave the layer.
    context.save();
    context.clipToRect(bounds);
    delegate_->drawLayer(*this, context, area);
    context.restore();
}

void Layer::renderInContext(GraphicsContext& context) {
    Renderer(context).renderLayer(*this);
}

bool Layer::presentedHasShadow() const {
    // Masking to the bounds clips the shadow away, as on the platform.
    return !masksToBounds_ && shadowOpacity_.presented() > 0 && !shadowColor_.presented().isClear();
}

Rect Layer::presentedContentExtent() const {
    return bounds_.presented().standardized();
}

// Layout.

void Layer::setNeedsLayout() {
    raise(needsLayout_);
    propagateLayout();
}

void Layer::propagateLayout() {
    for (Layer* layer = superlayer_; layer && !layer->descendantNeedsLayout_; layer = layer->superlayer_) {
        layer->raise(layer->descendantNeedsLayout_);
    }
}

void Layer::layoutIfNeeded() {
    // Hold on to this layer: a layout hook may drop the last outside reference to it.
    const std::shared_ptr<Layer> keep = weak_from_this().lock();
    // Its own layout goes first, since that may mark sublayers, which the walk below then handles
    // in the same pass. For a layer that no shared pointer owns, keep is empty and the layout
    // still runs.
    if (needsLayout_) {
        // Cleared before the hook, so that a request made from inside it is kept for a later pass
        // and not wiped.
        needsLayout_ = false;
        layoutSublayers();
    }
    if (descendantNeedsLayout_) {
        // Cleared before the walk for the same reason: a sublayer may mark this layer again while
        // it is being laid out.
        descendantNeedsLayout_ = false;
        // Layout may rearrange the tree: walk a copy and skip layers that left it.
        const std::vector<std::shared_ptr<Layer>> sublayers = sublayers_;
        for (const auto& sublayer : sublayers) {
            if (sublayer->superlayer_ == this && (sublayer->needsLayout_ || sublayer->descendantNeedsLayout_)) {
                sublayer->layoutIfNeeded();
            }
        }
    }
}

void Layer::layoutSublayers() {
    if (delegate_) {
        delegate_->layoutSublayersOfLayer(*this);
    }
}

// Presentation values.

AnimatablePropertyBase* Layer::animatableProperty(std::string_view key) {
    // A subclass such as GradientLayer tries its own keys first and then comes here. A null result
    // is how callers learn that a key is unknown.
    if (key == "bounds") return &bounds_;
    if (key == "position") return &position_;
    if (key == "anchorPoint") return &anchorPoint_;
    if (key == "zPosition") return &zPosition_;
    if (key == "transform") return &transform_;
    if (key == "opacity") return &opacity_;
    if (key == "backgroundColor") return &backgroundColor_;
    if (key == "cornerRadius") return &cornerRadius_;
    if (key == "borderWidth") return &borderWidth_;
    if (key == "borderColor") return &borderColor_;
    if (key == "shadowColor") return &shadowColor_;
    if (key == "shadowOffset") return &shadowOffset_;
    if (key == "shadowOpacity") return &shadowOpacity_;
    if (key == "shadowRadius") return &shadowRadius_;
    return nullptr;
}

std::optional<AnimatableValue> Layer::modelValueForKey(std::string_view key) const {
    if (key.find('.') != std::string_view::npos) {
        // "position.x" looks up "position" and reads its x; an unknown part gives nothing, through
        // read().
        const KeyPath path(key);
        const AnimatablePropertyBase* property = animatableProperty(path.key());
        return property ? path.read(property->modelValue()) : std::nullopt;
    }
    const AnimatablePropertyBase* property = animatableProperty(key);
    if (!property) {
        return std::nullopt;
    }
    return property->modelValue();
}

std::optional<AnimatableValue> Layer::presentationValueForKey(std::string_view key) const {
    const AnimationEngine& engine = AnimationEngine::shared();
    if (engine.hasAnimations(*this)) {
        return engine.presentationValue(*this, key);
    }
    const KeyPath path(key);
    const AnimatablePropertyBase* property = animatableProperty(path.key());
    if (!property) {
        return std::nullopt;
    }
    return path.read(property->presentedValue());
}

bool Layer::setPresentationValueForKey(std::string_view key, const AnimatableValue& value) {
    AnimatablePropertyBase* property = animatableProperty(key);
    if (!property) {
        return false;
    }
    // Kept from before the change, as noteChange() has to know whether the shown value differs. An
    // equal value still raises changed_ but marks no content, place or visibility.
    const AnimatableValue before = property->presentedValue();
    if (!property->setPresentationValue(value)) {
        return false;
    }
    noteChange(key, !(before == value));
    return true;
}

void Layer::clearPresentationValueForKey(std::string_view key) {
    AnimatablePropertyBase* property = animatableProperty(key);
    if (!property || !property->hasPresentationValue()) {
        return;
    }
    const AnimatableValue before = property->presentedValue();
    property->clearPresentationValue();
    // When the model already holds the value that was shown, as after an animation that ends on
    // it, no content is marked.
    noteChange(key, !(before == property->presentedValue()));
}

// Animations.

void Layer::addAnimation(const Animation& animation, const std::string& key) {
    // This and the methods below pass the layer to the shared engine, which answers for its
    // animations by key.
    AnimationEngine::shared().addAnimation(*this, animation, key);
}

void Layer::removeAnimationForKey(std::string_view key) {
    AnimationEngine::shared().removeAnimation(*this, key);
}

void Layer::removeAllAnimations() {
    AnimationEngine::shared().removeAllAnimations(*this);
}

std::shared_ptr<const Animation> Layer::animationForKey(std::string_view key) const {
    return AnimationEngine::shared().animationForKey(*this, key);
}

std::vector<std::string> Layer::animationKeys() const {
    return AnimationEngine::shared().animationKeys(*this);
}

void Layer::willChangeValueForKey(std::string_view key) {
    AnimationEngine::shared().layerWillChange(*this, key);
}

}  // namespace kit
