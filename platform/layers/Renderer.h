#pragma once

#include "platform/graphics/Rect.h"
#include "platform/graphics/SurfacePtr.h"
#include "platform/layers/LayerRasters.h"

#include <functional>
#include <optional>
#include <vector>

namespace kit {

struct AffineTransform;
class GraphicsContext;
class Layer;

// Draws a layer tree into a graphics context, reading presentation values. For each layer, in
// order: its shadow, background colour (rounded by the corner radius), contents image, own
// drawing (drawInContext), sublayers by z position (clipped to the bounds when the layer masks
// to bounds) and border; a layer that is not opaque is drawn as a group and blended with its
// opacity, unless its paints do not overlap (one paint, or pieces that lie apart on the device):
// then each paint takes the opacity on its own. Hidden and fully transparent subtrees are skipped.
//
// Views never draw on their own: a view's draw() is called from here.
//
// With rasters (the Compositor's), renderScreenArea draws a layer that moves as a whole
// (AnimationEngine::movesAsAWhole) and casts a shadow from a bitmap of its subtree and shadow in
// its own space, drawn once while nothing in it changes (LayerRasters), composited with the
// layer's presented transform and opacity; opacity groups take their bitmaps from the rasters'
// pool.
class Renderer {
public:
    explicit Renderer(GraphicsContext& context, LayerRasters* rasters = nullptr)
        : context_(&context), rasters_(rasters) {}

    // The layer and its sublayers in the layer's own coordinate space (the context's user space
    // is the layer's space).
    void renderLayer(Layer& layer);

    // A root layer as it stands in the space it is positioned in (the screen), drawing only what
    // meets `area` in that space. Subtrees are skipped by the areas the Compositor recorded for
    // them, so this is for the Compositor's own root right after it brought them up to date.
    void renderScreenArea(Layer& root, const Rect& area);

    // Where the layer's subtree draws, shadow excluded, in the layer's own coordinates.
    static Rect subtreeExtent(const Layer& layer);
    // The same with the shadow.
    static Rect drawnExtent(const Layer& layer);
    // The paints the layer makes itself: background, contents, drawing (LayerDelegate::
    // drawingPaints) and border.
    static int ownPaints(const Layer& layer);
    // Whether the layer, shown, would draw nothing at all: no paint of its own, no shadow and none
    // in its shown sublayers.
    static bool drawsNothing(const Layer& layer);

private:
    static bool paintsOnce(const Layer& layer);
    // When the layer makes at most one paint itself (no shadow) and its shown sublayers' subtrees
    // (looking into those that only hold others) touch no device pixel in common: the device
    // pixels of each of those pieces. An opacity laid on each piece, and on the layer's paint
    // around them, is then the opacity laid on the whole.
    std::optional<std::vector<Rect>> piecesApart(const Layer& layer) const;
    // The layer's content with every paint taking `alpha` on its own.
    void drawWithAlpha(Layer& layer, double alpha);
    // The layer's content, whose one paint lies under the `pieces` (piecesApart), with `alpha`.
    void drawUnderPieces(Layer& layer, double alpha, const std::vector<Rect>& pieces);
    // In the superlayer's space.
    void drawLayer(Layer& layer);
    // In the layer's space: opacity group and shadow around drawContent.
    void drawBody(Layer& layer);
    // The layer's opacity group in a buffer of the rasters' pool; false to use Cairo's group (a
    // clip that is not a set of rectangles, no memory).
    bool drawPooledGroup(Layer& layer, double opacity);
    // What `draw` draws in the clip, grouped in a buffer of the rasters' pool and laid down with
    // `opacity`; false (nothing drawn) when the pool has none for it (below an eighth of a screen
    // unless `small`) or the clip is not a set of rectangles.
    bool drawInPooledGroup(double opacity, bool small, const std::function<void()>& draw);
    void drawContent(Layer& layer, bool withSublayers = true);
    void drawSublayers(Layer& layer);
    void drawWithShadow(Layer& layer);
    // drawContent without culling by the areas the Compositor recorded: every sublayer that
    // reaches the clip, whatever area is being redrawn.
    void drawContentWhole(Layer& layer);
    // The layer's content drawn, whole, into a bitmap of `resolution` pixels per device pixel whose
    // top left is its pixel (x, y); nothing without memory for it.
    SurfacePtr drawOffscreen(Layer& layer, int x, int y, int width, int height, double resolution);

    // In the layer's space: the layer drawn from its raster (made or brought up to date first), if
    // it moves as a whole and nothing inside it moves on its own; false to draw it as ever. `outer` is the CTM of the superlayer's space.
    bool drawRasterized(Layer& layer, const AffineTransform& outer);
    // Draws the layer's subtree into its raster at `resolution` bitmap pixels per point, once
    // the raster has a bitmap (LayerRasters::allocate).
    LayerRasters::Allocation rasterize(Layer& layer, double resolution);
    // Draws the raster's dirty areas again; false when the raster has to be drawn whole.
    bool refreshRaster(Layer& layer);
    // The layer's subtree drawn into its raster, within `pixels` of it (all of it when null).
    void drawIntoRaster(Layer& layer, LayerRasters::Raster& raster, const Rect& pixels);
    // The layer's shadow laid under what its raster holds (drawn there by rasterize).
    void castShadowInRaster(const Layer& layer, LayerRasters::Raster& raster);

    GraphicsContext* context_;
    LayerRasters* rasters_ = nullptr;
    bool culling_ = false;
    // Sublayers whose drawing lies wholly outside the clip are skipped (drawing whole).
    bool clipping_ = false;
    Rect area_;
};

}  // namespace kit
