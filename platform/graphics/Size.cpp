/*
 * Rounds with std::ceil: 10.2 becomes 11, and -1.5 becomes -1.
 */
#include "platform/graphics/Size.h"

#include <cmath>

namespace kit {

Size Size::roundedUp() const {
    return {std::ceil(width), std::ceil(height)};
}

}  // namespace kit
