/*
 * Turns the constraints that views hold into frames. resolveSubviews gathers the constrained
 * subviews, constrainedFrame reduces the equations of each to one LayoutAxis per direction, and
 * LayoutAxis::solve makes an origin and a length of them. The work is done on PendingFrames, a map
 * of trial frames that later reads see at once, and the views themselves are touched only at the
 * end. The member functions of a constraint just change its state and ask the superview for
 * layout.
 */
#include "platform/ui/LayoutConstraint.h"

#include "platform/core/Log.h"
#include "platform/ui/View.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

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
        // A given size wins over the edges: start 10, end 110 and size 50 make origin 10 and
        // length 50, and the end is ignored.
        if (size) {
            length = *size;
        } else if (start && end) {
            length = *end - *start;
        } else if (center && start) {
            // The centre lies half a length from the edge: start 10 and centre 60 make a length of
            // 100.
            length = 2 * (*center - *start);
        } else if (center && end) {
            length = 2 * (*end - *center);
        }
        // The length has to be settled first, because an end or a centre finds the origin through
        // it: end 200 with length 50 gives origin 150.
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

// The frames a layout pass gives the placed subviews so far, by view.
using PendingFrames = std::map<const View*, Rect>;

// The rectangle of a view in the superview's space: a placed subview, or a view inside one, where
// the pass puts it so far.
Rect rectInSuperview(const View& other, const View& superview, const PendingFrames& pending) {
    if (&other == &superview) return superview.bounds();
    const auto placed = pending.find(&other);
    if (placed != pending.end()) return placed->second;
    Rect rect = other.convertRectToView(other.bounds(), &superview);
    // The subview of the superview that holds the view moves it along.
    std::shared_ptr<View> holder = other.superview();
    while (holder && holder->superview().get() != &superview) holder = holder->superview();
    if (holder) {
        const auto moved = pending.find(holder.get());
        if (moved != pending.end()) {
            const Rect now = holder->frame();
            // The conversion above used the holder's present frame, so the shift to its pending
            // origin is added: a holder going from y 0 to y 30 moves the rectangle down by 30. A
            // pending change of the holder's size is not reflected here.
            rect = rect.offsetBy(moved->second.origin.x - now.origin.x, moved->second.origin.y - now.origin.y);
        }
    }
    return rect;
}

// The frame of a placed subview under its constraints, read against the frames of the pass.
Rect constrainedFrame(const View& view, const View& superview, const PendingFrames& pending) {
    LayoutAxis horizontal;
    LayoutAxis vertical;
    for (const auto& constraint : view.constraints()) {
        double value = constraint->constant();
        if (constraint->hasSecondItem()) {
            const auto other = constraint->secondItem();
            // The other view is gone, so the equation is dropped; using the bare constant would
            // place the view at a meaningless position.
            if (!other) continue;
            value += layoutValueOf(rectInSuperview(*other, superview, pending), constraint->secondAttribute());
        }
        // When two constraints name the same attribute, the later one in the view's list replaces
        // the earlier.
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
    // The view must already have an entry, since at() throws otherwise; resolveSubviews adds one
    // for each placed view before the first pass.
    const Rect frame = pending.at(&view);
    const auto [x, width] = horizontal.solve(frame.origin.x, frame.size.width);
    const auto [y, height] = vertical.solve(frame.origin.y, frame.size.height);
    return Rect{x, y, width, height};
}

}  // namespace

// hasOther_ is read from other_, which is declared before it and so is already initialised. It is
// kept separately to tell a constant constraint from one whose other view has since gone.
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
    // With its view gone the constraint keeps its old active state, as there is nothing to add it
    // to or remove it from.
    if (!view) return;
    active_ = active;
    if (active) {
        // shared_from_this() requires the constraint to be owned by a shared pointer, as those
        // made by the anchors are.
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

void LayoutConstraint::resolveSubviews(View& superview) {
    // The subviews that constraints place, held for the pass.
    std::vector<std::shared_ptr<View>> placed;
    for (const auto& subview : superview.subviews()) {
        if (!subview->constraints().empty()) placed.push_back(subview);
    }
    if (placed.empty()) return;
    PendingFrames pending;
    // The map is keyed by raw pointers, which stay valid because placed holds the views.
    for (const auto& view : placed) pending.emplace(view.get(), view->frame());

    bool settled = false;
    // A chain may need one pass per view and one more to see that nothing moved. If each of three
    // views follows the one added after it, the passes fix the third, the second and the first,
    // and the fourth confirms.
    for (std::size_t pass = 0; pass <= placed.size() && !settled; ++pass) {
        settled = true;
        for (const auto& view : placed) {
            const Rect frame = constrainedFrame(*view, superview, pending);
            Rect& kept = pending.at(view.get());
            if (frame != kept) {
                // Stored at once, so views handled later in this same pass already read the new
                // frame.
                kept = frame;
                settled = false;
            }
        }
    }
    if (!settled) Log::line("LayoutConstraint: the constraints of the subviews do not settle; a cycle?");
    for (const auto& view : placed) view->setFrame(pending.at(view.get()));
}

}  // namespace kit
