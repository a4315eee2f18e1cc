#pragma once

#include <string_view>

namespace kit {

class GraphicsContext;
class Layer;
struct Rect;

// What a layer asks of its owner (a view is the delegate of its own layer): custom drawing of its
// content, the layout of its sublayers, and what to make of a change to an animatable property.
class LayerDelegate {
public:
    virtual ~LayerDelegate() = default;

    // Draws the layer's content in the layer's coordinates. The context is clipped to the layer's
    // bounds and to `dirty`, the part that needs drawing.
    virtual void drawLayer(Layer& layer, GraphicsContext& context, const Rect& dirty) = 0;
    // How many paints drawLayer makes at most: none, one (one image, say) or kManyPaints. A layer
    // that shows one paint in all has its opacity laid on that paint instead of on an offscreen
    // copy. By default many.
    static constexpr int kManyPaints = 2;
    virtual int drawingPaints(const Layer& /*layer*/) const { return kManyPaints; }
    // Lays out the layer's sublayers; called when the layer needs layout.
    virtual void layoutSublayersOfLayer(Layer& layer) = 0;
    // The animatable property `key` of the layer is about to change (its old value still in
    // place), outside a transaction that disables actions. A layer with a delegate never animates
    // a change implicitly: the delegate decides (a view notes the change in its open animation
    // block). By default nothing animates.
    virtual void layerWillChangeValue(Layer& /*layer*/, std::string_view /*key*/) {}
};

}  // namespace kit
