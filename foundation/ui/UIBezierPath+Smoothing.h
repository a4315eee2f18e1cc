#pragma once

#include "platform/graphics/Path.h"

// A smoothed copy of a path through its points.
namespace Smoothing {

// A Catmull-Rom curve through the path's points with granularity − 1 points between each pair of
// neighbours, their y clamped to minY ... maxY; only points that lie right of the segment's first
// neighbour are kept. A path of three points or fewer comes back as it is.
kit::Path smoothedPathWithGranularity(const kit::Path& path, int granularity, double minY, double maxY);

}  // namespace Smoothing
