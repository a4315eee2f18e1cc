#pragma once

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Rect.h"
#include "platform/layers/Layer.h"
#include "platform/layers/LayerDelegate.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::test {

// The owner of layers in tests, standing in for a view: it draws and lays out through the
// functions given and notes the changes its layers report, which therefore never animate on their
// own. It must outlive the layers it owns.
class LayerOwner : public LayerDelegate {
public:
    std::function<void(Layer&, GraphicsContext&, const Rect&)> draw;
    std::function<void(Layer&)> layout;
    std::vector<std::string> changes;

    // A layer with this owner, at the frame.
    std::shared_ptr<Layer> make(const Rect& frame) {
        auto layer = std::make_shared<Layer>();
        layer->setDelegate(this);
        layer->setFrame(frame);
        return layer;
    }

    void drawLayer(Layer& layer, GraphicsContext& context, const Rect& dirty) override {
        if (draw) draw(layer, context, dirty);
    }
    void layoutSublayersOfLayer(Layer& layer) override {
        if (layout) layout(layer);
    }
    void layerWillChangeValue(Layer&, std::string_view key) override { changes.emplace_back(key); }
};

}  // namespace kit::test
