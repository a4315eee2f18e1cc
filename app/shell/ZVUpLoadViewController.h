#pragma once

#include "foundation/ui/ZVBaseViewController.h"

// The empty middle tab of the plus-button layout: it stands under the centre plus button and shows
// nothing. Main thread only.
class ZVUpLoadViewController : public ZVBaseViewController {
public:
    static constexpr const char* kClassName = "ZVUpLoadViewController";
};
