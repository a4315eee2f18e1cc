#pragma once

#include <memory>
#include <vector>

namespace kit {

class View;

// What a constraint places: an edge, a centre or a size of a view.
enum class LayoutAttribute { Left, Right, Top, Bottom, Width, Height, CenterX, CenterY };

// One equation of the anchor layout: an attribute of a view equals an attribute of another view
// plus a constant, or (sizes) the constant alone. Made through a view's anchors:
//     auto top = bar->topAnchor().constraintEqualToAnchor(container->topAnchor());
//     auto height = bar->heightAnchor().constraintEqualToConstant(50);
//     LayoutConstraint::activateConstraints({top, height});
//
// An active constraint is kept by the view it places and resolved in the layout pass of that
// view's superview, before the superview's layoutSubviews: the view's frame is set from its
// constraints, one axis at a time (the edges, centre and size given; what is not given keeps the
// frame's current value, the size first). The other view may be the superview or any view of the
// same window; its rectangle is read in the superview's space. A sibling placed in the same pass
// (or a view inside one) counts where that pass puts it, so the frames do not depend on the order
// the subviews were added in: the pass works the frames out again until none changes (at most
// once more than there are placed subviews; a cycle keeps the last ones, with a console line) and
// only then sets each once. Any other view counts as it stands. Activating, deactivating or
// changing the constant of a constraint asks for the next layout pass; a constraint whose views
// are gone does nothing. Main thread only.
class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
public:
    LayoutConstraint(std::weak_ptr<View> view, LayoutAttribute attribute, std::weak_ptr<View> other,
                     LayoutAttribute otherAttribute, double constant);

    std::shared_ptr<View> firstItem() const { return view_.lock(); }
    LayoutAttribute firstAttribute() const { return attribute_; }
    // Null for a constant size.
    std::shared_ptr<View> secondItem() const { return other_.lock(); }
    LayoutAttribute secondAttribute() const { return otherAttribute_; }
    bool hasSecondItem() const { return hasOther_; }

    double constant() const { return constant_; }
    void setConstant(double constant);
    bool isActive() const { return active_; }
    void setActive(bool active);

    static void activateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    static void deactivateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

    // Sets the frames of the superview's subviews from their active constraints.
    static void resolveSubviews(View& superview);

private:
    void requestLayout() const;

    std::weak_ptr<View> view_;
    LayoutAttribute attribute_;
    std::weak_ptr<View> other_;
    LayoutAttribute otherAttribute_;
    bool hasOther_;
    double constant_;
    bool active_ = false;
};

}  // namespace kit
