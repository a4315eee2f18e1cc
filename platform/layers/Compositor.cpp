#include "platform/layers/Compositor.h"

#include "platform/core/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/layers/AnimationEngine.h"
#include "platform/layers/Layer.h"
#include "platform/layers/Renderer.h"

#include <cairo.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace kit {

namespace {

// Beyond this many separate areas a frame redraws their bounding box instead.
constexpr std::size_t kMaxAreas = 16;

// The memory the bitmaps of moving subtrees may take, in screens: a side menu slides its content
// (with its shadow) and fades its menu in at once.
constexpr double kRasterScreens = 3;

std::size_t rasterBudget(Size screenSize, double scale) {
    const double pixels = std::ceil(screenSize.width * scale) * std::ceil(screenSize.height * scale);
    return std::isfinite(pixels) && pixels > 0 ? static_cast<std::size_t>(pixels * 4 * kRasterScreens) : 0;
}

long long area(const Compositor::PixelRect& r) {
    return static_cast<long long>(r.width) * r.height;
}

std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

Compositor::PixelRect unite(const Compositor::PixelRect& a, const Compositor::PixelRect& b) {
    const int x0 = std::min(a.x, b.x);
    const int y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

Compositor::Compositor(std::shared_ptr<Layer> root, Size screenSize, double scale)
    : root_(std::move(root)),
      screenSize_(screenSize),
      scale_(scale),
      bitmap_(screenSize, scale),
      surface_(cairo_get_target(bitmap_.context().cairo())),
      rasters_(rasterBudget(screenSize, scale)) {}

Compositor::~Compositor() {
    detach();
}

void Compositor::attach(RunLoop& loop) {
    detach();
    loop_ = &loop;
    passObserver_ = loop.addPassObserver([this] { renderFrame(); });
    root_->frameRequest_ = [&loop] { loop.post([] {}); };
    loop.post([] {});  // a first frame
}

void Compositor::detach() {
    passObserver_.reset();
    root_->frameRequest_ = nullptr;
    loop_ = nullptr;
}

void Compositor::setNeedsFullRedraw() {
    fullRedraw_ = true;
    if (loop_) {
        loop_->post([] {});
    }
}

void Compositor::setFrameHandler(std::function<void(const std::vector<PixelRect>&)> handler) {
    frameHandler_ = std::move(handler);
}

void Compositor::setFrameTimer(std::function<void(const FrameTiming&)> timer) {
    frameTimer_ = std::move(timer);
}

ImagePtr Compositor::snapshot() const {
    return bitmap_.makeImage();
}

bool Compositor::renderFrame() {
    if (inFrame_ || !bitmap_.isValid()) {
        return false;
    }
    inFrame_ = true;
    const bool timed = static_cast<bool>(frameTimer_);
    FrameTiming timing;
    std::chrono::nanoseconds cpuStart{0};
    if (timed) {
        timing.start = std::chrono::steady_clock::now();
        cpuStart = threadCpuTime();
    }
    const std::shared_ptr<Layer> root = root_;
    // The animations at this frame's instant, then layout; animations that layout starts show
    // from this frame on too.
    AnimationEngine& animations = AnimationEngine::shared();
    animations.stepFrame();
    root->layoutIfNeeded();
    animations.stepFrame();
    std::chrono::steady_clock::time_point laidOut;
    if (timed) {
        laidOut = std::chrono::steady_clock::now();
    }

    const Rect screen{0, 0, screenSize_.width, screenSize_.height};
    if (fullRedraw_ || root->changed_ || root->descendantChanged_ || !root->removedAreas_.empty()) {
        damage_ = std::move(root->removedAreas_);
        root->removedAreas_.clear();
        collectDamage(*root, AffineTransform::identity(), screen, fullRedraw_);
        if (fullRedraw_) {
            damage_.assign(1, screen);
            fullRedraw_ = false;
        }
    }
    if (!rasters_.empty()) {
        // Layers that came to rest are drawn as ever again; their rasters wait for the next move.
        rasters_.sweep(*root, [&animations](const Layer& layer) { return animations.movesAsAWhole(layer); });
    }
    const std::vector<PixelRect> areas = pixelAreas(damage_);
    damage_.clear();
    if (!areas.empty()) {
        const auto drawStart = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
        draw(areas);
        ++framesDrawn_;
        lastAreas_ = areas;
        if (timed) {
            const auto end = std::chrono::steady_clock::now();
            timing.layout = laidOut - timing.start;
            timing.draw = end - drawStart;
            timing.total = end - timing.start;
            timing.cpu = threadCpuTime() - cpuStart;
            for (const PixelRect& area : areas) {
                timing.pixels += static_cast<long long>(area.width) * area.height;
            }
        }
    }
    inFrame_ = false;
    if (timed && !areas.empty() && frameTimer_) {
        frameTimer_(timing);
    }
    if (!areas.empty() && frameHandler_) {
        frameHandler_(areas);
    }
    return !areas.empty();
}

void Compositor::noteRasterChange(const Layer& layer, const RasterScope& scope, const Rect& area, bool shown) {
    LayerRasters::Raster& raster = *scope.raster;
    // A plain layer that repaints where it stands (a picture's next frame) is drawn again in its
    // area, or not at all when what shows did not change: its own drawing was nothing and still is
    // (a highlighted button without a background), it showed neither before nor now, or it appeared
    // or went without drawing anything. What else changed may have drawn somewhere the raster does
    // not tell (a subclass's own drawing, a place before a move), or changed the shadow of a layer
    // above it: the raster is drawn again whole.
    const bool repaint = !layer.placeChanged_ && !scope.shadowAbove && typeid(layer) == typeid(Layer);
    bool redraw = !repaint;
    if (repaint) {
        const bool ownDrawing = layer.contentChanged_ && (layer.drewSomething_ || Renderer::ownPaints(layer) > 0);
        redraw = (ownDrawing && (shown || layer.visibilityChanged_)) ||
                 (layer.visibilityChanged_ && !Renderer::drawsNothing(layer));
    }
    if (!redraw) {
        return;
    }
    if (repaint && raster.valid) {
        const Rect inRaster = scope.clip ? area.intersection(*scope.clip) : area;
        if (!inRaster.isNull() && !inRaster.isEmpty()) {
            raster.dirty.push_back(inRaster);
        }
    } else {
        raster.valid = false;
        raster.dirty.clear();
    }
    // A raster around this one drew it in too.
    for (const RasterScope* outer = scope.outer; outer; outer = outer->outer) {
        outer->raster->valid = false;
        outer->raster->dirty.clear();
    }
}

void Compositor::collectDamage(Layer& layer, const AffineTransform& parentToScreen, const Rect& clip, bool covered,
                               const RasterScope* scope) {
    const bool changed = layer.changed_;
    if (!covered && !changed && !layer.descendantChanged_) {
        return;  // nothing below moved: the recorded areas still hold
    }
    layer.committed_ = true;
    const bool damageHere = changed && !covered;
    if (damageHere && !layer.shown_.isNull()) {
        damage_.push_back(layer.shown_);
    }
    const AffineTransform toScreen = layer.presentedTransformToSuperlayer().concat(parentToScreen);
    const bool visible = !layer.isHidden() && layer.presentedOpacity() > 0;
    const Rect sublayerClip =
        !visible ? Rect::null()
        : layer.masksToBounds() ? clip.intersection(toScreen.apply(layer.presentedBounds().standardized()))
                                : clip;
    // Rasters: a layer drawn from one opens a scope for the changes below it; a change of what it
    // draws itself, or of a sublayer gone anywhere below, puts the whole raster out of date.
    std::optional<RasterScope> inner;
    if (!rasters_.empty()) {
        if (scope) {
            const AffineTransform toScope = layer.presentedTransformToSuperlayer().concat(scope->parentToScope);
            if (changed || layer.contentChanged_) {
                // Where it draws (or drew, if it just went), as far as its ancestors show it.
                const bool shownHere = scope->shownAbove && visible;
                const Rect area = scope->shownAbove ? toScope.apply(Renderer::drawnExtent(layer)) : Rect::null();
                if (!changed) {
                    layer.placeChanged_ = true;  // a sublayer left: where it stood is not known here
                }
                noteRasterChange(layer, *scope, area, shownHere);
            }
            inner = *scope;
            inner->parentToScope = toScope;
            if (layer.masksToBounds()) {
                const Rect bounds = toScope.apply(layer.presentedBounds().standardized());
                inner->clip = inner->clip ? inner->clip->intersection(bounds) : bounds;
            }
            inner->shownAbove = scope->shownAbove && visible;
            inner->shadowAbove = scope->shadowAbove || layer.presentedHasShadow();
        }
        if (LayerRasters::Raster* raster = rasters_.find(layer)) {
            if (layer.contentChanged_) {
                rasters_.invalidate(layer);
            }
            RasterScope own;
            own.raster = raster;
            own.outer = scope;
            inner = own;
        }
    }
    Rect shown = Rect::null();
    for (const auto& sublayer : layer.sublayers_) {
        collectDamage(*sublayer, toScreen, sublayerClip, covered || changed, inner ? &*inner : nullptr);
        shown = shown.unionWith(sublayer->shown_);
    }
    if (visible) {
        shown = shown.unionWith(toScreen.apply(layer.presentedContentExtent()).intersection(clip));
        if (layer.presentedHasShadow() && !shown.isNull()) {
            const Size offset = toScreen.apply(layer.presentedShadowOffset());
            const double blur =
                1.5 * std::max(layer.presentedShadowRadius(), 0.0) * std::sqrt(std::abs(toScreen.determinant())) + 1;
            shown = shown.unionWith(
                shown.offsetBy(offset.width, offset.height).insetBy(-blur, -blur).intersection(clip));
        }
    }
    layer.shown_ = shown;
    layer.changed_ = false;
    layer.contentChanged_ = false;
    layer.placeChanged_ = false;
    layer.visibilityChanged_ = false;
    layer.descendantChanged_ = false;
    if (damageHere && !shown.isNull()) {
        damage_.push_back(shown);
    }
}

std::vector<Compositor::PixelRect> Compositor::pixelAreas(const std::vector<Rect>& damage) const {
    const int width = static_cast<int>(std::ceil(screenSize_.width * scale_ - 1e-9));
    const int height = static_cast<int>(std::ceil(screenSize_.height * scale_ - 1e-9));
    std::vector<PixelRect> areas;
    for (const Rect& rect : damage) {
        if (rect.isNull()) {
            continue;
        }
        const double x0 = std::clamp(std::floor(rect.minX() * scale_), 0.0, static_cast<double>(width));
        const double y0 = std::clamp(std::floor(rect.minY() * scale_), 0.0, static_cast<double>(height));
        const double x1 = std::clamp(std::ceil(rect.maxX() * scale_), 0.0, static_cast<double>(width));
        const double y1 = std::clamp(std::ceil(rect.maxY() * scale_), 0.0, static_cast<double>(height));
        if (x1 > x0 && y1 > y0) {
            areas.push_back({static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                             static_cast<int>(y1 - y0)});
        }
    }
    // Merge areas whose union costs no more than drawing both. The merging takes a time cubic in
    // the number of areas; so many that they would end as one box anyway (hundreds of views
    // animating at once) go straight to it.
    if (areas.size() > 4 * kMaxAreas) {
        PixelRect all = areas.front();
        for (const PixelRect& r : areas) {
            all = unite(all, r);
        }
        return {all};
    }
    bool merged = true;
    while (merged && areas.size() > 1) {
        merged = false;
        for (std::size_t i = 0; i < areas.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < areas.size(); ++j) {
                const PixelRect u = unite(areas[i], areas[j]);
                if (area(u) <= area(areas[i]) + area(areas[j])) {
                    areas[i] = u;
                    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    if (areas.size() > kMaxAreas) {
        PixelRect all = areas.front();
        for (const PixelRect& r : areas) {
            all = unite(all, r);
        }
        areas.assign(1, all);
    }
    return areas;
}

void Compositor::draw(const std::vector<PixelRect>& areas) {
    GraphicsContext& context = bitmap_.context();
    cairo_t* cr = context.cairo();
    for (const PixelRect& area : areas) {
        const Rect points{area.x / scale_, area.y / scale_, area.width / scale_, area.height / scale_};
        context.save();
        context.clipToRect(points);
        // The screen behind every window is black.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_paint(cr);
        cairo_restore(cr);
        Renderer(context, &rasters_).renderScreenArea(*root_, points);
        context.restore();
    }
    cairo_surface_flush(surface());
}

}  // namespace kit
