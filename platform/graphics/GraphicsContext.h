#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Gradient.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/StrokeStyle.h"
#include "platform/graphics/TextStyle.h"

#include <span>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;

namespace kit {

enum class BlendMode { Normal, Multiply };

// Drawing in the platform's terms over a Cairo context: a graphics state (fill and stroke colours,
// line settings, global alpha, blend mode, clip, transform) saved and restored as a stack, paths
// filled, stroked and used as clips, gradients, images and (through TextLayout) text.
//
// Coordinates are points with the y axis down; the CTM maps them to device pixels. Defaults are
// the platform's: black fill and stroke, line width 1, alpha 1, normal blending.
//
// A transform that would make the CTM singular (a scale of 0, which Cairo refuses for good)
// leaves the context drawing nothing until the matching restore, as on the platform where such
// drawing has no area. Invalid dash patterns are ignored, and a restore without a save does
// nothing, so no call can put the Cairo context into an error state. On destruction the Cairo
// context is brought back to the state it was handed over in.
//
// Not thread-safe: one thread draws into one context.
class GraphicsContext {
public:
    // Draws into `cr` (a reference is taken).
    explicit GraphicsContext(cairo_t* cr);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    cairo_t* cairo() const { return cr_; }
    bool isValid() const;

    void save();
    void restore();

    void translate(double tx, double ty);
    void scale(double sx, double sy);
    void rotate(double radians);
    // Prepends `t` to the CTM, so that it acts in the current user space.
    void concat(const AffineTransform& t);
    // User space to device space.
    AffineTransform ctm() const;

    void setFillColor(const Color& color) { state().fill = color; }
    void setStrokeColor(const Color& color) { state().stroke = color; }
    Color fillColor() const { return state().fill; }
    Color strokeColor() const { return state().stroke; }

    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    // On and off lengths in turn, starting `phase` into the pattern; an empty pattern draws solid
    // lines. A pattern with a negative length or no positive length is ignored (solid lines).
    void setLineDash(double phase, std::span<const double> lengths);
    void setStrokeStyle(const StrokeStyle& style);

    // Multiplies the alpha of everything drawn from now on, from 0 to 1.
    void setAlpha(double alpha);
    double alpha() const { return state().alpha; }
    void setBlendMode(BlendMode mode);
    BlendMode blendMode() const { return state().blend; }

    void fillPath(const Path& path, FillRule rule = FillRule::NonZero);
    void strokePath(const Path& path);
    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    void fillEllipse(const Rect& rect);
    void strokeEllipse(const Rect& rect);

    // Narrows the clip to the inside of the path (or rectangle).
    void clip(const Path& path, FillRule rule = FillRule::NonZero);
    void clipToRect(const Rect& rect);
    // The clip's bounding box in user space (the whole surface when nothing was clipped).
    Rect clipBoundingBox() const;
    // The clip's bounding box in device space (the target's pixels), whatever the transform.
    Rect deviceClipBoundingBox() const;

    // Paints the clip area with a linear gradient along start→end; beyond the ends nothing is
    // painted unless extended.
    void drawLinearGradient(const Gradient& gradient, Point start, Point end, bool extendBefore = false,
                            bool extendAfter = false);

    // The image stretched over the rectangle, upright as views show images.
    void drawImage(const Image& image, const Rect& rect);
    // The bitmap the way Core Graphics-style code draws it: rows bottom-up, the first row along
    // the rectangle's maxY edge. It appears upside down unless the CTM is flipped first
    // (scale(1, −1), translate(0, −height)).
    void drawBitmap(const Image& image, const Rect& rect);

    // Plain text (never markup) set in the rectangle's width from its top-left corner, with the
    // style's colour, alignment, line count and line break mode; lines that do not fit the
    // rectangle's height are left out (the last one shown is truncated in a Truncate mode). For
    // repeated drawing of one text, keep a TextLayout instead.
    void drawText(std::string_view text, const Rect& rect, const TextStyle& style);

    // True while a singular transform is in effect (drawing does nothing).
    bool isSuspended() const { return state().suspended; }

private:
    struct State {
        Color fill = Color::black();
        Color stroke = Color::black();
        double alpha = 1;
        BlendMode blend = BlendMode::Normal;
        bool suspended = false;
    };

    State& state() { return states_.back(); }
    const State& state() const { return states_.back(); }
    bool applyToCtm(const AffineTransform& t);
    void setSource(const Color& color);
    void replacePath(const Path& path);

    cairo_t* cr_;
    std::vector<State> states_;
};

}  // namespace kit
