#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"
#include "platform/layers/LayerRasters.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace kit {

class Layer;
class RunLoop;

// Keeps the screen's bitmap up to date with a layer tree (a window's). The frame step runs after
// every pass of the run loop: layout of the marked views, then, only if something changed,
// drawing of the changed areas. A changed layer is redrawn with its subtree where it was shown
// and where it shows now; the rest of the screen keeps its pixels, and subtrees outside the
// redrawn areas are not visited. A layer with a shadow that moves as a whole (an animation slides,
// scales or fades it) is composited from a bitmap of its subtree while nothing in the subtree
// changes (LayerRasters). Main thread only.
class Compositor {
public:
    // An area of the bitmap in whole pixels.
    struct PixelRect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        friend bool operator==(const PixelRect&, const PixelRect&) = default;
    };

    // A bitmap of `screenSize` points at `scale` showing `root`, which stands in screen
    // coordinates (a window at the screen's origin).
    Compositor(std::shared_ptr<Layer> root, Size screenSize, double scale);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Runs the frame step after every pass of the loop, and wakes the loop when the tree
    // changes. The loop must outlive the compositor (or a later detach).
    void attach(RunLoop& loop);
    void detach();

    // One frame step now: the animations sampled at this instant (AnimationEngine), layout,
    // then drawing of what changed. Returns whether anything was redrawn.
    bool renderFrame();
    // The next frame redraws the whole screen.
    void setNeedsFullRedraw();

    // Called after each frame that redrew something, with the redrawn areas.
    void setFrameHandler(std::function<void(const std::vector<PixelRect>&)> handler);

    // What one frame that redrew something cost, on the steady clock (whatever the loop's clock)
    // and on the main thread's CPU clock: from the start of the frame step to the frame handed to
    // the frame handler.
    struct FrameTiming {
        std::chrono::steady_clock::time_point start;
        std::chrono::nanoseconds layout{0};  // the animations sampled and the views laid out
        std::chrono::nanoseconds draw{0};    // the redrawn areas drawn into the bitmap
        std::chrono::nanoseconds total{0};
        std::chrono::nanoseconds cpu{0};     // the main thread's CPU time over `total`
        long long pixels = 0;                // redrawn
    };
    // Called after each frame that redrew something, just before the frame handler. Without a
    // timer the frame step reads no clock.
    void setFrameTimer(std::function<void(const FrameTiming&)> timer);

    Size screenSize() const { return screenSize_; }
    double scale() const { return scale_; }
    // The screen's pixels: 32-bit premultiplied ARGB, opaque.
    cairo_surface_t* surface() const { return surface_; }
    // A copy of the screen as it was last drawn.
    ImagePtr snapshot() const;

    // For tests and measurements: frames that redrew something, and what the last one redrew.
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    const std::vector<PixelRect>& lastRedrawnAreas() const { return lastAreas_; }
    // For tests: the bitmaps of moving subtrees held now.
    const LayerRasters& rasters() const { return rasters_; }

private:
    // Inside the subtree of a layer drawn from a raster: where a change below goes (areas of that
    // layer's space to draw again in the raster, or the raster out of date as a whole).
    struct RasterScope {
        LayerRasters::Raster* raster = nullptr;
        AffineTransform parentToScope;  // the current layer's superlayer to the rastered layer's space
        std::optional<Rect> clip;       // the masks on the way down, in that space
        bool shownAbove = true;         // no layer on the way down is hidden or transparent
        bool shadowAbove = false;       // one on the way down casts a shadow
        const RasterScope* outer = nullptr;
    };
    void collectDamage(Layer& layer, const AffineTransform& parentToScreen, const Rect& clip, bool covered,
                       const RasterScope* scope = nullptr);
    // What a change of `layer` (inside `scope`, where the layer draws `area` now) does to the
    // rasters around it.
    static void noteRasterChange(const Layer& layer, const RasterScope& scope, const Rect& area, bool shown);
    std::vector<PixelRect> pixelAreas(const std::vector<Rect>& damage) const;
    void draw(const std::vector<PixelRect>& areas);

    std::shared_ptr<Layer> root_;
    Size screenSize_;
    double scale_;
    BitmapContext bitmap_;
    cairo_surface_t* surface_;  // the bitmap's, not owned
    RunLoop* loop_ = nullptr;
    std::shared_ptr<void> passObserver_;
    std::function<void(const std::vector<PixelRect>&)> frameHandler_;
    std::function<void(const FrameTiming&)> frameTimer_;
    std::vector<Rect> damage_;
    bool fullRedraw_ = true;
    bool inFrame_ = false;
    std::uint64_t framesDrawn_ = 0;
    std::vector<PixelRect> lastAreas_;
    LayerRasters rasters_;
};

}  // namespace kit
