/*
 * Flattens a path into its list of points, control points of curves included, and draws a new path
 * of short straight lines that follow a smooth curve through them.
 */
#include "foundation/ui/UIBezierPath+Smoothing.h"

#include <vector>

namespace Smoothing {

kit::Path smoothedPathWithGranularity(const kit::Path& path, int granularity, double minY, double maxY) {
    std::vector<kit::Point> points;
    for (const auto& element : path.elements()) {
        for (int i = 0; i < element.pointCount(); ++i) points.push_back(element.points[static_cast<std::size_t>(i)]);
    }
    if (points.size() <= 3) return path;

    // Each segment needs a neighbour on both sides, so the end points are doubled: A B C D becomes
    // A A B C D D, and the loop then covers the segments AB, BC and CD.
    points.insert(points.begin(), points.front());
    points.push_back(points.back());

    kit::Path smoothed = path;
    smoothed.removeAllPoints();
    smoothed.moveTo(points.front());
    for (std::size_t i = 1; i + 3 <= points.size(); ++i) {
        const kit::Point p0 = points[i - 1];
        const kit::Point p1 = points[i];
        const kit::Point p2 = points[i + 1];
        const kit::Point p3 = points[i + 2];
        for (int k = 1; k < granularity; ++k) {
            // With granularity 4, t takes the values 0.25, 0.5 and 0.75. With 1 or less the inner
            // loop does not run, and only straight lines between the points remain.
            const double t = static_cast<double>(static_cast<float>(k) / static_cast<float>(granularity));
            const double tt = t * t;
            const double ttt = tt * t;
            const double x = 0.5 * (2 * p1.x + (p2.x - p0.x) * t + (2 * p0.x - 5 * p1.x + 4 * p2.x - p3.x) * tt +
                                    (3 * p1.x - p0.x - 3 * p2.x + p3.x) * ttt);
            double y = 0.5 * (2 * p1.y + (p2.y - p0.y) * t + (2 * p0.y - 5 * p1.y + 4 * p2.y - p3.y) * tt +
                              (3 * p1.y - p0.y - 3 * p2.y + p3.y) * ttt);
            if (x > p0.x) {
                if (y > maxY) y = maxY;
                if (y < minY) y = minY;
                smoothed.lineTo({x, y});
            }
        }
        // The segment's end point is added as it is, without the clamp, so the result still passes
        // through the original points.
        smoothed.lineTo(p2);
    }
    smoothed.lineTo(points.back());
    return smoothed;
}

}  // namespace Smoothing
