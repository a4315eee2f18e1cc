/*
 * Builds a tree of views in step with a tree of layers: geometry and appearance are read from and
 * written to the layer, which calls back through its delegate, the view, for layout and drawing.
 * Superviews own their subviews through subviews_, while the link upwards is weak, and each change
 * of order is made in both trees. Moves between superviews or windows send the "will" notices
 * while the old tree still stands and the "did" notices once the new links are set. Hit-testing
 * walks down the tree; window lookup and the responder chain walk up.
 */
#include "platform/ui/View.h"

#include "platform/graphics/Transform3D.h"
#include "platform/layers/AnimationEngine.h"
#include "platform/layers/Layer.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewAnimationBlock.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <typeinfo>

namespace kit {

View::View() : View(std::make_shared<Layer>(), Rect{}) {}

View::View(const Rect& frame) : View(std::make_shared<Layer>(), frame) {}

View::View(std::shared_ptr<Layer> layer, const Rect& frame) : layer_(std::move(layer)) {
    // Methods below use layer_ without a check, so a null argument is replaced by a plain layer.
    if (!layer_) {
        layer_ = std::make_shared<Layer>();
    }
    layer_->setDelegate(this);
    layer_->setFrame(frame);
}

View::~View() {
    // The layer is shared and can outlive the view; a delegate that someone else has set since is
    // left alone.
    if (layer_->delegate() == this) {
        layer_->setDelegate(nullptr);
    }
}

std::shared_ptr<View> View::self() {
    // Null while the constructor runs or when no shared_ptr owns the view; adoptSubviews() makes
    // up for links that could not be set then.
    return std::static_pointer_cast<View>(weak_from_this().lock());
}

// Geometry and appearance live in the layer.

Rect View::frame() const { return layer_->frame(); }
void View::setFrame(const Rect& frame) { layer_->setFrame(frame); }
Rect View::bounds() const { return layer_->bounds(); }
void View::setBounds(const Rect& bounds) { layer_->setBounds(bounds); }
Point View::center() const { return layer_->position(); }
void View::setCenter(Point center) { layer_->setPosition(center); }
AffineTransform View::transform() const { return layer_->affineTransform(); }
void View::setTransform(const AffineTransform& transform) { layer_->setAffineTransform(transform); }
double View::alpha() const { return layer_->opacity(); }
void View::setAlpha(double alpha) { layer_->setOpacity(alpha); }
bool View::isHidden() const { return layer_->isHidden(); }
void View::setHidden(bool hidden) { layer_->setHidden(hidden); }
Color View::backgroundColor() const { return layer_->backgroundColor(); }
void View::setBackgroundColor(const Color& color) { layer_->setBackgroundColor(color); }
bool View::clipsToBounds() const { return layer_->masksToBounds(); }
void View::setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }

// Searches depth first, starting with the view itself and going from back to front, so the first
// match wins when tags repeat.
View* View::viewWithTag(long tag) {
    if (tag_ == tag) {
        return this;
    }
    for (const auto& subview : subviews_) {
        if (View* found = subview->viewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

// The tree.

Window* View::window() const {
    const View* root = this;
    while (const std::shared_ptr<View> parent = root->superview_.lock()) {
        root = parent.get();
    }
    // Null when the topmost view is not a Window, that is, when the tree is not in one; a window
    // finds itself.
    return dynamic_cast<Window*>(const_cast<View*>(root));
}

bool View::isDescendantOfView(const View* view) const {
    if (!view) {
        return false;
    }
    // The walk starts at the view itself, so a view counts as its own descendant; insertSubview()
    // relies on this to refuse adding a view to itself.
    const View* current = this;
    std::shared_ptr<View> parent;
    while (current) {
        if (current == view) {
            return true;
        }
        parent = current->superview_.lock();
        current = parent.get();
    }
    return false;
}

void View::addSubview(std::shared_ptr<View> view) {
    insertSubview(std::move(view), subviews_.size());
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
    if (!view || view.get() == sibling) {
        return;
    }
    if (view->superview_.lock().get() == this) {
        // Reordering: find the sibling's place without the view itself.
        std::erase(subviews_, view);
    }
    // With subviews A, B, C, moving A below C leaves B, C, finds C at 1 and gives B, A, C;
    // counting A would give 2 and put it above C. An unknown sibling yields the end of the list,
    // so the view goes in front.
    const auto it = std::find_if(subviews_.begin(), subviews_.end(), [sibling](const auto& v) { return v.get() == sibling; });
    insertSubview(std::move(view), static_cast<std::size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
    if (!view || view.get() == sibling) {
        return;
    }
    if (view->superview_.lock().get() == this) {
        std::erase(subviews_, view);
    }
    const auto it = std::find_if(subviews_.begin(), subviews_.end(), [sibling](const auto& v) { return v.get() == sibling; });
    // One past the sibling: with A, B, C, moving A above B leaves B, C, finds B at 0 and inserts
    // at 1, giving B, A, C. An unknown sibling puts the view in front.
    const std::size_t index = it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()) + 1;
    insertSubview(std::move(view), index);
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
    // A view cannot hold itself or one of its superviews.
    if (!view || isDescendantOfView(view.get())) {
        return;
    }
    // Subviews added before this view had an owner lack their upward link; it is set first so that
    // the lookup of the old superview below can find this view.
    adoptSubviews();
    const std::shared_ptr<View> oldSuperview = view->superview_.lock();
    if (oldSuperview.get() == this) {
        // Only the order changes.
        std::erase(subviews_, view);
        // The index counts places without the moved view. No move notices are sent, since
        // superview and window stay the same.
        insertAt(std::move(view), index);
        return;
    }
    // Both windows are looked up before any link changes, because window() follows those links.
    Window* const oldWindow = view->window();
    Window* const newWindow = window();
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) {
        notifyWillMoveToWindow(*view, newWindow);
    }
    if (oldSuperview) {
        oldSuperview->willRemoveSubview(view.get());
        // The old window hears of the departure while the view is still in its tree; a move within
        // one window is not a departure.
        if (oldWindow && oldWindow != newWindow) {
            oldWindow->viewWillLeave(*view);
        }
        std::erase(oldSuperview->subviews_, view);
    }
    // Taken now because the pointer is moved from in the next step.
    View& added = *view;
    insertAt(std::move(view), index);
    added.superview_ = self();
    // Links subviews the added view gained in its own constructor. This has to come before the
    // window notices, or window() called from such a subview would stop short of the new window.
    added.adoptSubviews();
    if (oldWindow != newWindow) {
        notifyDidMoveToWindow(added);
    }
    added.didMoveToSuperview();
    didAddSubview(&added);
}

void View::insertAt(std::shared_ptr<View> view, std::size_t index) {
    index = std::min(index, subviews_.size());
    if (index < subviews_.size()) {
        // Placed relative to the neighbour's layer rather than by index, so the order holds even
        // if the layer has sublayers without views. It must precede the list insertion, after
        // which this index would name the new view itself.
        layer_->insertSublayerBelow(view->layer_, subviews_[index]->layer_.get());
    } else {
        layer_->addSublayer(view->layer_);
    }
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), std::move(view));
}

void View::adoptSubviews() {
    const std::shared_ptr<View> owner = self();
    if (!owner) {
        return;
    }
    for (const auto& subview : subviews_) {
        // Only missing links are filled in; one that still leads to a live superview is kept.
        if (subview->superview_.expired()) {
            subview->superview_ = owner;
        }
    }
}

void View::removeFromSuperview() {
    const std::shared_ptr<View> superview = superview_.lock();
    if (!superview) {
        return;
    }
    // The superview's list may hold the last strong reference, so this one keeps the view alive
    // through the remaining notices.
    const std::shared_ptr<View> keep = self();
    Window* const oldWindow = window();
    superview->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    if (oldWindow) {
        notifyWillMoveToWindow(*this, nullptr);
        oldWindow->viewWillLeave(*this);
    }
    detachFromSuperview();
    if (oldWindow) {
        notifyDidMoveToWindow(*this);
    }
    didMoveToSuperview();
}

// Unlinks view and layer without sending any notices; removeFromSuperview() sends them around this
// call.
void View::detachFromSuperview() {
    if (const std::shared_ptr<View> superview = superview_.lock()) {
        const std::shared_ptr<View> keep = self();
        std::erase_if(superview->subviews_, [this](const auto& v) { return v.get() == this; });
        layer_->removeFromSuperlayer();
        superview_.reset();
    }
}

void View::bringSubviewToFront(const View* view) {
    const auto it = std::find_if(subviews_.begin(), subviews_.end(), [view](const auto& v) { return v.get() == view; });
    if (it == subviews_.end() || it + 1 == subviews_.end()) {
        return;
    }
    // A strong copy, since erasing the entry could otherwise destroy the view before it is put
    // back.
    std::shared_ptr<View> moved = *it;
    subviews_.erase(it);
    layer_->addSublayer(moved->layer_);
    subviews_.push_back(std::move(moved));
}

void View::sendSubviewToBack(const View* view) {
    const auto it = std::find_if(subviews_.begin(), subviews_.end(), [view](const auto& v) { return v.get() == view; });
    if (it == subviews_.end() || it == subviews_.begin()) {
        return;
    }
    std::shared_ptr<View> moved = *it;
    subviews_.erase(it);
    layer_->insertSublayer(moved->layer_, 0);
    subviews_.insert(subviews_.begin(), std::move(moved));
}

void View::willMoveToSuperview(View*) {}
void View::willMoveToWindow(Window*) {}
void View::didAddSubview(View*) {}
void View::willRemoveSubview(View*) {}

void View::notifyWillMoveToWindow(View& view, Window* window) {
    view.willMoveToWindow(window);
    // Iterates over a copy so that a notice may add or remove subviews without invalidating the
    // loop. A view is told before its subviews.
    const std::vector<std::shared_ptr<View>> subviews = view.subviews_;
    for (const auto& subview : subviews) {
        notifyWillMoveToWindow(*subview, window);
    }
}

void View::notifyDidMoveToWindow(View& view) {
    view.didMoveToWindow();
    const std::vector<std::shared_ptr<View>> subviews = view.subviews_;
    for (const auto& subview : subviews) {
        notifyDidMoveToWindow(*subview);
    }
}

// Coordinates.

Point View::convertPointToView(Point point, const View* view) const {
    return layer_->convertPointToLayer(point, view ? view->layer_.get() : nullptr);
}

Point View::convertPointFromView(Point point, const View* view) const {
    return layer_->convertPointFromLayer(point, view ? view->layer_.get() : nullptr);
}

Rect View::convertRectToView(const Rect& rect, const View* view) const {
    return layer_->convertRectToLayer(rect, view ? view->layer_.get() : nullptr);
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
    return layer_->convertRectFromLayer(rect, view ? view->layer_.get() : nullptr);
}

// Hit-testing.

View* View::hitTest(Point point, const Event* event) {
    // A view that fails here hides its whole subtree from touches, so a subview's part outside
    // these bounds cannot be hit by default.
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01 || !pointInside(point, event)) {
        return nullptr;
    }
    if (AnimationEngine::shared().blocksInteraction(*layer_)) {
        return nullptr;
    }
    // Later subviews lie in front, so the search runs backwards and the frontmost hit wins.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto toSubview = (*it)->layer_->transformToSuperlayer().inverted();
        if (!toSubview) {
            continue;  // flattened to nothing: it cannot be touched
        }
        // The inverse maps the point into the subview's coordinates: for an untransformed subview
        // at (10, 20) with bounds starting at zero, (15, 25) becomes (5, 5).
        if (View* hit = (*it)->hitTest(toSubview->apply(point), event)) {
            return hit;
        }
    }
    return this;
}

bool View::pointInside(Point point, const Event*) const {
    return bounds().contains(point);
}

// Layout.

void View::setNeedsLayout() { layer_->setNeedsLayout(); }

void View::layoutIfNeeded() { layer_->layoutIfNeeded(); }

Size View::sizeThatFits(Size) const { return bounds().size; }

void View::sizeToFit() {
    const Rect frame = this->frame();
    setFrame({frame.origin, sizeThatFits(bounds().size)});
}

void View::layoutSublayersOfLayer(Layer&) {
    // Constraints come first, so an override of layoutSubviews() has the last word.
    LayoutConstraint::resolveSubviews(*this);
    layoutSubviews();
}

void View::addConstraint(std::shared_ptr<LayoutConstraint> constraint) { constraints_.push_back(std::move(constraint)); }

void View::removeConstraint(const LayoutConstraint* constraint) {
    std::erase_if(constraints_, [constraint](const auto& kept) { return kept.get() == constraint; });
}

// Drawing.

void View::draw(GraphicsContext&, const Rect&) {}

void View::setNeedsDisplay() { layer_->setNeedsDisplay(); }

void View::drawLayer(Layer&, GraphicsContext& context, const Rect& dirty) { draw(context, dirty); }

// A plain View draws nothing. The check is on the exact class, so a subclass reports many paints
// even if it does not override draw().
int View::drawingPaints(const Layer&) const { return typeid(*this) == typeid(View) ? 0 : kManyPaints; }

void View::layerWillChangeValue(Layer& layer, std::string_view key) { ViewAnimationBlock::recordChange(layer, key); }

// Events.

Responder* View::nextResponder() const {
    // The pointer is borrowed: the strong reference ends with this call, so the caller must not
    // keep it beyond the superview's life. Null ends the chain here.
    return superview_.lock().get();
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer) {
        return;
    }
    if (const std::shared_ptr<View> previous = recognizer->view()) {
        // A recognizer belongs to one view at a time; adding it again to the same view moves it to
        // the end instead of listing it twice.
        previous->removeGestureRecognizer(recognizer.get());
    }
    recognizer->attachToView(self());
    recognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    const auto it = std::find_if(recognizers_.begin(), recognizers_.end(),
                                 [recognizer](const auto& r) { return r.get() == recognizer; });
    if (it == recognizers_.end()) {
        return;
    }
    // Keeps the recognizer alive past the erase so that it can still be detached.
    const std::shared_ptr<GestureRecognizer> removed = *it;
    recognizers_.erase(it);
    removed->attachToView(nullptr);
}

bool View::endEditing(bool force) {
    Window* const window = this->window();
    Responder* const responder = window ? window->firstResponder() : nullptr;
    const auto* view = dynamic_cast<const View*>(responder);
    // True when there is nothing to end: no window, no first responder, or one outside this view's
    // subtree.
    if (!view || !view->isDescendantOfView(this)) {
        return true;
    }
    // The responder is asked to resign even when forced; force matters only if it refuses, and
    // then the window clears it anyway.
    if (responder->resignFirstResponder()) {
        return true;
    }
    if (force) {
        window->clearFirstResponder(*responder);
        return true;
    }
    return false;
}

}  // namespace kit
