#pragma once

namespace kit {

class GraphicsContext;
class Layer;
struct Rect;

// What a layer asks of its owner (a view is the delegate of its own layer): custom drawing of its
// content and the layout of its sublayers.
class LayerDelegate {
public:
    virtual ~LayerDelegate() = default;

    // Draws the layer's content in the layer's coordinates. The context is clipped to the layer's
    // bounds and to `dirty`, the part that needs drawing.
    virtual void drawLayer(Layer& layer, GraphicsContext& context, const Rect& dirty) = 0;
    // Lays out the layer's sublayers; called when the layer needs layout.
    virtual void layoutSublayersOfLayer(Layer& layer) = 0;
};

}  // namespace kit
