#pragma once

#include "platform/graphics/Rect.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace kit {

class Layer;

// A raster's pixel buffer: from the heap, or mapped (`mappedBytes`) when large.
struct RasterPixelsFree {
    std::size_t mappedBytes = 0;
    void operator()(std::uint32_t* pixels) const;
};
using RasterPixels = std::unique_ptr<std::uint32_t[], RasterPixelsFree>;

// The Compositor's bitmaps of shadowed layer subtrees that move as a whole
// (AnimationEngine::movesAsAWhole): while such a layer slides, scales or fades, the Renderer draws
// its subtree and shadow once into a bitmap in the layer's own space and composites that bitmap in
// every frame with the layer's presented transform and opacity, instead of drawing the subtree and
// blurring its shadow again. At rest layers are drawn as ever.
//
// A raster stays as long as it shows its subtree as it is, also while the layer rests, so that the
// way back (a side menu hiding again) starts from it; the Compositor marks it out of date when the
// layer's own drawing or its subtree's shape changes (Layer::contentChanged_, a sublayer added,
// gone or moved), and notes the areas to draw again when a sublayer only repaints where it stands
// (Layer::placeChanged_). Spare buffers are kept so that the next slide does not fault fresh
// memory in. Rasters and spares together stay within `budget` bytes: spares and then the least
// recently used resting rasters make room, and beyond it moving layers are drawn as ever. Buffers
// are asked for in huge pages where the system has them: faulting in a screenful of small pages
// costs more than a frame, and so does clearing fresh huge pages, which a raster's first bitmap
// leaves to a worker while the layer is drawn as ever. The Renderer borrows buffers for opacity
// groups and screen-sized shadow masks too, so that a fading or sliding screen does not fault
// fresh memory in either. Main thread only.
class LayerRasters {
public:
    struct Raster {
        std::weak_ptr<const Layer> layer;
        cairo_surface_t* surface = nullptr;  // ARGB32 over `pixels`; null without a bitmap
        RasterPixels pixels;
        std::size_t capacity = 0;  // of `pixels`, in pixels
        int width = 0;
        int height = 0;
        // The bitmap's top left pixel: the layer's point (x, y) / resolution.
        int x = 0;
        int y = 0;
        double resolution = 0;  // bitmap pixels per point of the layer's space
        bool valid = false;     // the bitmap shows the subtree as it is, but for `dirty`
        // Areas of the layer's space where a sublayer repainted since the bitmap was drawn; they
        // are drawn again before the next use.
        std::vector<Rect> dirty;
        // For a layer with a shadow: the box its drawing covers opaquely, clear around it, in the
        // layer's space, when its pixels make one (a screen does).
        std::optional<Rect> opaqueBox;
        std::uint64_t lastDrawn = 0;  // the frame the bitmap was last drawn whole in
        std::uint64_t lastUsed = 0;   // the frame it was last composited in
        // Drawn whole again right after it was: the subtree changes as it moves, so it is drawn as
        // ever until the layer comes to rest.
        bool givenUp = false;
        bool resting = false;  // the layer did not move at the last sweep

        Raster() = default;
        Raster(Raster&&) noexcept;
        Raster& operator=(Raster&&) noexcept;
        ~Raster();
    };

    // What became of a raster's request for a bitmap.
    enum class Allocation {
        Made,     // the raster has it
        Later,    // its memory is being made ready on a worker: draw the layer as ever for now
        Refused,  // beyond the budget, or no memory
    };

    explicit LayerRasters(std::size_t budget);
    ~LayerRasters();
    LayerRasters(const LayerRasters&) = delete;
    LayerRasters& operator=(const LayerRasters&) = delete;

    bool empty() const { return rasters_.empty(); }
    std::size_t size() const { return rasters_.size(); }
    // The frame count: Renderer stamps rasters with it.
    std::uint64_t frame() const { return frame_; }
    // The layer's raster, made (without a bitmap) if it has none; null for a layer that no
    // std::shared_ptr owns.
    Raster* obtain(Layer& layer);
    Raster* find(const Layer& layer);
    // Gives the raster a cleared bitmap of width × height. A large one that no spare holds is
    // mapped now and its pages faulted in on a worker of the current runtime (Later), since
    // faulting a screenful in costs a frame's time; the next call takes it once it is ready.
    // Without a runtime the pages are faulted in here.
    Allocation allocate(Raster& raster, int width, int height);
    // The layer's subtree changed: its raster is out of date.
    void invalidate(const Layer& layer);
    // The opaque box of the layer's raster, if it has one that is up to date.
    std::optional<Rect> opaqueBox(const Layer& layer);

    // A cleared buffer of at least `pixels` pixels for a bitmap used within a frame (an opacity
    // group), from the spares or new within the budget; null beyond it, and for a small bitmap
    // (under an eighth of a screen, which Cairo's own group makes as fast) unless `small` (one
    // drawn in every frame of a fade). Its capacity goes to `capacity`; giveBack makes it a spare
    // again.
    RasterPixels borrow(std::size_t pixels, std::size_t& capacity, bool small = false);
    void giveBack(RasterPixels pixels, std::size_t capacity);
    // Once a frame, after the Compositor took in the changes: drops the rasters of layers that
    // are gone or left `root`'s tree, of resting layers (`moving` says no) those out of date, and
    // what exceeds the budget; counts the frame.
    void sweep(const Layer& root, const std::function<bool(const Layer&)>& moving);
    // Bytes held in spare buffers; in those and in all rasters.
    std::size_t spareBytes() const;
    std::size_t heldBytes() const;

private:
    // Forgets what the raster shows and destroys its bitmap (not its buffer).
    static void dropBitmap(Raster& raster);
    // Takes the raster's bitmap away, keeping its buffer as a spare.
    void release(Raster& raster);
    // Frees spares, then the least recently used resting rasters but `keep`, until `bytes` more
    // fit the budget; false when they cannot.
    bool makeRoom(std::size_t bytes, const Raster* keep);
    // The smallest spare of at least `pixels` pixels, else new memory within the budget (room made
    // as makeRoom does, `keep` kept); null beyond it. Its capacity goes to `capacity`; `cleared`
    // says whether it reads as zeros already (freshly mapped pages).
    RasterPixels takeBuffer(std::size_t pixels, const Raster* keep, std::size_t& capacity, bool& cleared);

    // The buffer a raster waits for, or a ready one of at least `pixels` pixels; Later while
    // a worker faults its pages in, Refused beyond the budget (room made as makeRoom does).
    Allocation prepareBuffer(std::size_t pixels, const Raster* keep, RasterPixels& buffer, std::size_t& capacity);

    // A buffer whose pages a worker faults in.
    struct Preparation;
    std::shared_ptr<Preparation> preparing_;
    std::unordered_map<const Layer*, Raster> rasters_;
    std::vector<std::pair<RasterPixels, std::size_t>> spares_;  // buffer, capacity in pixels
    std::size_t budget_;
    std::uint64_t frame_ = 1;
};

}  // namespace kit
