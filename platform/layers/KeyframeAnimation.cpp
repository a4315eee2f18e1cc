/*
 * Works out the value at a moment of the animation from a list of key values or from a path.
 * setPath() turns the path into segments once; apply() treats their ends as key values, finds the
 * stretch the fraction falls in, paces it, and interpolates or moves along the segment. Once a
 * path is set, even one that yields no segments, values_ is not consulted.
 */
#include "platform/layers/KeyframeAnimation.h"

#include "platform/layers/AnimatableValueMath.h"
#include "platform/layers/PresentationValues.h"

#include <algorithm>

namespace kit {

namespace {

Point mix(Point a, Point b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

}  // namespace

Point KeyframeAnimation::Segment::pointAt(double t) const {
    // De Casteljau.
    switch (controlCount) {
        case 0:
            return mix(start, end, t);
        case 1:
            // Start (0, 0), control (10, 0) and end (10, 10) at t = 0.5 give (5, 0) and (10, 5),
            // then (7.5, 2.5).
            return mix(mix(start, control1, t), mix(control1, end, t), t);
        default: {
            const Point a = mix(start, control1, t);
            const Point b = mix(control1, control2, t);
            const Point c = mix(control2, end, t);
            return mix(mix(a, b, t), mix(b, c, t), t);
        }
    }
}

void KeyframeAnimation::setPath(std::optional<Path> path) {
    path_ = std::move(path);
    segments_.clear();
    if (!path_) {
        return;
    }
    std::optional<Point> current;
    Point subpathStart;
    for (const PathElement& element : path_->elements()) {
        using Type = PathElement::Type;
        if (element.type == Type::CloseSubpath) {
            if (current) {
                // After a close the current point is the subpath's start, so whatever follows sets
                // off from there; a close before any point adds nothing.
                segments_.push_back({*current, subpathStart, 0, {}, {}});
                current = subpathStart;
            }
            continue;
        }
        const Point end = element.endPoint();
        if (element.type == Type::MoveTo) {
            subpathStart = end;
        }
        if (!current) {
            // With no point to start from, the element's own end point becomes the current one. A
            // move then adds no segment, as there is nothing to travel yet.
            current = end;
            subpathStart = end;
            if (element.type == Type::MoveTo) {
                continue;
            }
        }
        Segment segment{*current, end, 0, {}, {}};
        if (element.type == Type::QuadCurveTo) {
            segment.controlCount = 1;
            segment.control1 = element.points[0];
        } else if (element.type == Type::CurveTo) {
            segment.controlCount = 2;
            segment.control1 = element.points[0];
            segment.control2 = element.points[1];
        }
        segments_.push_back(segment);
        current = end;
    }
}

// A NaN fails the comparisons and makes the whole list unusable. Three values without usable times
// get 0, 0.5 and 1; a single one gets 0, and the loop that divides by count - 1 does not run.
std::vector<double> KeyframeAnimation::effectiveKeyTimes(std::size_t count) const {
    bool usable = keyTimes_.size() == count;
    for (std::size_t i = 0; usable && i < count; ++i) {
        usable = keyTimes_[i] >= 0 && keyTimes_[i] <= 1 && (i == 0 || keyTimes_[i] >= keyTimes_[i - 1]);
    }
    if (usable) {
        return keyTimes_;
    }
    std::vector<double> even(count, 0.0);
    for (std::size_t i = 1; i < count; ++i) {
        even[i] = static_cast<double>(i) / static_cast<double>(count - 1);
    }
    return even;
}

void KeyframeAnimation::apply(double iterationTime, double duration, PresentationValues& values) const {
    const bool alongPath = path_.has_value();
    // Segments share their ends, so three of them make four key points.
    const std::size_t count = alongPath ? (segments_.empty() ? 0 : segments_.size() + 1) : values_.size();
    if (count == 0) {
        return;
    }
    const auto below = values.read(parsedKeyPath());
    if (!below) {
        return;
    }
    const auto keyValue = [&](std::size_t i) -> AnimatableValue {
        if (!alongPath) {
            return values_[i];
        }
        return i < segments_.size() ? segments_[i].start : segments_.back().end;
    };
    const double fraction = fractionAt(iterationTime, duration);
    const std::vector<double> times = effectiveKeyTimes(count);
    std::optional<AnimatableValue> value;
    if (count == 1 || fraction <= times.front()) {
        value = keyValue(0);
    } else if (fraction >= times.back()) {
        value = keyValue(count - 1);
    } else {
        // The last segment that starts at or before the fraction.
        const auto after = std::upper_bound(times.begin(), times.end(), fraction);
        // The ends were handled above, which keeps i + 1 in range. With times 0, 0.25, 1 and a
        // fraction of 0.5, i is 1 and local is 0.25 / 0.75, a third. Where two times are equal the
        // later one counts, so the value jumps there.
        const std::size_t i = static_cast<std::size_t>(after - times.begin()) - 1;
        const double span = times[i + 1] - times[i];
        double local = span > 0 ? (fraction - times[i]) / span : 1;
        if (timingFunctions_.size() == count - 1) {
            local = timingFunctions_[i].valueAt(local);
        }
        if (alongPath) {
            value = segments_[i].pointAt(local);
        } else {
            value = interpolateValues(values_[i], values_[i + 1], local);
        }
    }
    if (value) {
        writeValue(*value, *below, values);
    }
}

}  // namespace kit
