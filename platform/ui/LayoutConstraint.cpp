#include "platform/ui/LayoutConstraint.h"

#include "platform/ui/View.h"

#include <optional>
#include <utility>

namespace kit {
namespace {

// The value of an attribute of a rectangle.
double layoutValueOf(const Rect& rect, LayoutAttribute attribute) {
    switch (attribute) {
        case LayoutAttribute::Left: return rect.origin.x;
        case LayoutAttribute::Right: return rect.origin.x + rect.size.width;
        case LayoutAttribute::Top: return rect.origin.y;
        case LayoutAttribute::Bottom: return rect.origin.y + rect.size.height;
        case LayoutAttribute::Width: return rect.size.width;
        case LayoutAttribute::Height: return rect.size.height;
        case LayoutAttribute::CenterX: return rect.origin.x + rect.size.width / 2;
        case LayoutAttribute::CenterY: return rect.origin.y + rect.size.height / 2;
    }
    return 0;
}

// One axis: the start edge, end edge, centre and size given, and what they make.
struct LayoutAxis {
    std::optional<double> start, end, center, size;

    // The origin and length, keeping the current ones where nothing decides them.
    std::pair<double, double> solve(double origin, double length) const {
        if (size) {
            length = *size;
        } else if (start && end) {
            length = *end - *start;
        } else if (center && start) {
            length = 2 * (*center - *start);
        } else if (center && end) {
            length = 2 * (*end - *center);
        }
        if (start) {
            origin = *start;
        } else if (end) {
            origin = *end - length;
        } else if (center) {
            origin = *center - length / 2;
        }
        return {origin, length};
    }
};

}  // namespace

LayoutConstraint::LayoutConstraint(std::weak_ptr<View> view, LayoutAttribute attribute, std::weak_ptr<View> other,
                                   LayoutAttribute otherAttribute, double constant)
    : view_(std::move(view)),
      attribute_(attribute),
      other_(std::move(other)),
      otherAttribute_(otherAttribute),
      hasOther_(!other_.expired()),
      constant_(constant) {}

void LayoutConstraint::setConstant(double constant) {
    if (constant == constant_) return;
    constant_ = constant;
    if (active_) requestLayout();
}

void LayoutConstraint::setActive(bool active) {
    if (active == active_) return;
    const auto view = view_.lock();
    if (!view) return;
    active_ = active;
    if (active) {
        view->addConstraint(shared_from_this());
    } else {
        view->removeConstraint(this);
    }
    requestLayout();
}

void LayoutConstraint::activateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints) {
        if (constraint) constraint->setActive(true);
    }
}

void LayoutConstraint::deactivateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints) {
        if (constraint) constraint->setActive(false);
    }
}

void LayoutConstraint::requestLayout() const {
    const auto view = view_.lock();
    if (!view) return;
    if (const auto superview = view->superview()) superview->setNeedsLayout();
}

void LayoutConstraint::resolve(View& view) {
    const auto superview = view.superview();
    if (!superview || view.constraints().empty()) return;
    LayoutAxis horizontal;
    LayoutAxis vertical;
    for (const auto& constraint : view.constraints()) {
        double value = constraint->constant();
        if (constraint->hasSecondItem()) {
            const auto other = constraint->secondItem();
            if (!other) continue;
            const Rect rect = other.get() == superview.get()
                                  ? superview->bounds()
                                  : other->convertRectToView(other->bounds(), superview.get());
            value += layoutValueOf(rect, constraint->secondAttribute());
        }
        switch (constraint->firstAttribute()) {
            case LayoutAttribute::Left: horizontal.start = value; break;
            case LayoutAttribute::Right: horizontal.end = value; break;
            case LayoutAttribute::CenterX: horizontal.center = value; break;
            case LayoutAttribute::Width: horizontal.size = value; break;
            case LayoutAttribute::Top: vertical.start = value; break;
            case LayoutAttribute::Bottom: vertical.end = value; break;
            case LayoutAttribute::CenterY: vertical.center = value; break;
            case LayoutAttribute::Height: vertical.size = value; break;
        }
    }
    const Rect frame = view.frame();
    const auto [x, width] = horizontal.solve(frame.origin.x, frame.size.width);
    const auto [y, height] = vertical.solve(frame.origin.y, frame.size.height);
    view.setFrame(Rect{x, y, width, height});
}

}  // namespace kit
