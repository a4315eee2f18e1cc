#pragma once

#include "platform/ui/View.h"

// The sign-in screen's view: a touch that ends on it (not on a control or the card, which take
// their own touches) ends editing in the whole screen, so the keyboard goes away.
class ZVLoginView : public kit::View {
public:
    using kit::View::View;

    void touchesEnded(const kit::TouchSet& touches, const kit::Event& event) override;
};
