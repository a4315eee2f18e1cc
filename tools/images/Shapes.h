#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/Rect.h"

// Small drawing steps the images share.
namespace images {

inline kit::Rect bounds(kit::Size size) { return {0, 0, size.width, size.height}; }

// A square of the side centred on the point.
inline kit::Rect square(kit::Point center, double side) {
    return {center.x - side / 2, center.y - side / 2, side, side};
}

void fillCircle(kit::GraphicsContext& context, kit::Point center, double radius, const kit::Color& color);
void strokeCircle(kit::GraphicsContext& context, kit::Point center, double radius, double lineWidth,
                  const kit::Color& color);

// A round-capped open chevron through the three points.
void strokeChevron(kit::GraphicsContext& context, kit::Point from, kit::Point tip, kit::Point to, double lineWidth,
                   const kit::Color& color);

// A radial blend from `inner` at the centre to `outer` at the radius, painted over the clip.
void fillRadial(kit::GraphicsContext& context, kit::Point center, double radius, const kit::Color& inner,
                const kit::Color& outer);

// Strokes the path with the context's line width in the colour, faded out towards `from` and
// fully there from `to` on.
void strokeFading(kit::GraphicsContext& context, const kit::Path& path, const kit::Color& color, kit::Point from,
                  kit::Point to);

// A soft shadow under a shape: the path filled a few times, growing and fading.
void softShadow(kit::GraphicsContext& context, const kit::Path& path, kit::Point offset, double spread,
                const kit::Color& color);

}  // namespace images
