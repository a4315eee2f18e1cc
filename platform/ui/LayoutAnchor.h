#pragma once

#include "platform/ui/LayoutConstraint.h"

#include <memory>

namespace kit {

class View;

// An attribute of a view from which constraints are made (View::leftAnchor() and its kin). The
// constraints it makes are not active yet.
class LayoutAnchor {
public:
    LayoutAnchor(std::weak_ptr<View> view, LayoutAttribute attribute) : view_(std::move(view)), attribute_(attribute) {}

    LayoutAttribute attribute() const { return attribute_; }

    // This attribute = the other anchor's attribute + constant.
    std::shared_ptr<LayoutConstraint> constraintEqualToAnchor(const LayoutAnchor& other, double constant = 0) const;
    // This size = constant (width and height anchors).
    std::shared_ptr<LayoutConstraint> constraintEqualToConstant(double constant) const;

private:
    std::weak_ptr<View> view_;
    LayoutAttribute attribute_;
};

}  // namespace kit
