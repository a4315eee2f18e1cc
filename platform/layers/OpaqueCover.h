#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Rect.h"

namespace kit {

class Layer;

// What a layer's subtree hides of what was drawn before it: the places its opaque backgrounds
// paint over whole. A background counts when it has square corners and its layer is shown at full
// opacity, upright on the device, with nothing faded or turned above it in the subtree (masks cut
// it to their bounds; rounded masks leave their subtree out).
class OpaqueCover {
public:
    // Whether the subtree, drawn through `toDevice`, paints every point of `area` (device space)
    // opaquely. Only a layer whose own bounds hold the area is looked into (as a screen's view
    // holds its bars and content), and no more than `layerBudget` layers of it: a screen's opaque
    // backgrounds are near the top of its tree. So a layer with many small sublayers costs little.
    static bool hides(const Layer& layer, const AffineTransform& toDevice, const Rect& area, int layerBudget);
};

}  // namespace kit
