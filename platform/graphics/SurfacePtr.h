#pragma once

#include <cairo.h>

#include <memory>

namespace kit {

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

// Owns one reference to a Cairo surface.
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

}  // namespace kit
