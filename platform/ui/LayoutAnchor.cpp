/*
 * Makes inactive constraints whose first side is this anchor's own view and attribute.
 */
#include "platform/ui/LayoutAnchor.h"

namespace kit {

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualToAnchor(const LayoutAnchor& other,
                                                                        double constant) const {
    return std::make_shared<LayoutConstraint>(view_, attribute_, other.view_, other.attribute_, constant);
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualToConstant(double constant) const {
    // The empty weak pointer makes hasSecondItem() false, so the constant alone gives the value.
    return std::make_shared<LayoutConstraint>(view_, attribute_, std::weak_ptr<View>(), attribute_, constant);
}

}  // namespace kit
