#pragma once

#include "platform/graphics/Image.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Size.h"

namespace kit {
class View;
}

// Frame accessors by component and a snapshot image of a view. Each setter keeps every other
// component of the frame (or of the centre). Main thread only.
namespace ZV {

double x(const kit::View& view);
void setX(kit::View& view, double x);
double y(const kit::View& view);
void setY(kit::View& view, double y);
double centerX(const kit::View& view);
void setCenterX(kit::View& view, double centerX);
double centerY(const kit::View& view);
void setCenterY(kit::View& view, double centerY);
double width(const kit::View& view);
void setWidth(kit::View& view, double width);
double height(const kit::View& view);
void setHeight(kit::View& view, double height);
kit::Size size(const kit::View& view);
void setSize(kit::View& view, kit::Size size);
kit::Point origin(const kit::View& view);
void setOrigin(kit::View& view, kit::Point origin);

// An image of the view's bounds at the device scale. Transparent parts come out black; a table
// view shows the rows visible at its current content offset. Null when the view has no area.
kit::ImagePtr snapshot(kit::View& view);

}  // namespace ZV
