#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/PathElement.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"

#include <optional>
#include <vector>

typedef struct _cairo cairo_t;

namespace kit {

enum class FillRule { NonZero, EvenOdd };

// A vector path: subpaths of lines and quadratic and cubic Bézier curves, the platform's mutable
// path. A plain value: copying copies the elements.
//
// Like the platform, a segment added with no current point starts the subpath at its first point,
// arcs are stored as cubic curves, and elements with a non-finite coordinate are dropped (a chart
// fed a division by zero draws nothing rather than a stroke across the screen).
class Path {
public:
    Path() = default;

    static Path rect(const Rect& r);
    static Path roundedRect(const Rect& r, double cornerRadius);
    static Path ellipse(const Rect& r);
    // An arc on its own (see addArc).
    static Path arc(Point center, double radius, double startAngle, double endAngle, bool clockwise);

    void moveTo(Point p);
    void lineTo(Point p);
    void quadCurveTo(Point control, Point end);
    void curveTo(Point control1, Point control2, Point end);
    void closeSubpath();

    // A circular arc from startAngle to endAngle (radians, measured from the positive x axis).
    // `clockwise` is as seen on the screen (y down), where angles grow clockwise: from −π/2 to π/2
    // clockwise is the right half of a circle. A sweep of 2π or more is a full circle. With a
    // current point a line joins it to the start of the arc; otherwise the arc starts a subpath.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);

    // A closed subpath from the origin corner round the rectangle: (minX, minY), (maxX, minY),
    // (maxX, maxY), (minX, maxY).
    void addRect(const Rect& r);
    // Corners rounded with circular arcs; the radius is limited to half the shorter side.
    void addRoundedRect(const Rect& r, double cornerRadius);
    // An ellipse inscribed in the rectangle, four cubic curves starting at (maxX, midY), clockwise.
    void addEllipse(const Rect& r);
    // Appends the other path's elements, optionally transformed.
    void addPath(const Path& other, const AffineTransform& transform = AffineTransform::identity());

    void removeAllPoints() { elements_.clear(); }

    bool isEmpty() const { return elements_.empty(); }
    std::optional<Point> currentPoint() const;
    const std::vector<PathElement>& elements() const { return elements_; }

    // The box of every point including the curves' control points (cheap; what the platform
    // calls the path's bounding box). Null for an empty path.
    Rect boundingBox() const;
    // The tight box of the drawn outline: curve extremes, not control points. Null when empty.
    Rect pathBoundingBox() const;

    void applyTransform(const AffineTransform& t);
    Path transformed(const AffineTransform& t) const;

    // Whether a fill of the path with the rule would cover the point.
    bool contains(Point p, FillRule rule = FillRule::NonZero) const;

    // The length of every drawn segment, closing lines included.
    double length() const;
    // The part between two fractions of length(), as a stroke start and stroke end select it.
    // Subpaths stay separate; a subpath kept whole keeps its close.
    Path trimmed(double startFraction, double endFraction) const;

    // Replaces nothing: appends this path to the cairo context's current path.
    void appendTo(cairo_t* cr) const;

    friend bool operator==(const Path&, const Path&) = default;

private:
    void append(const PathElement& element);
    // A segment added to an empty path starts the subpath at its first point.
    void startSubpathIfNeeded(Point p);

    std::vector<PathElement> elements_;
};

}  // namespace kit
