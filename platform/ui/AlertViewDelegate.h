#pragma once

namespace kit {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;

    // A button was tapped; the alert closes after this returns (unless it is shown again here).
    virtual void alertViewClickedButtonAtIndex(AlertView& /*alertView*/, long /*buttonIndex*/) {}
};

}  // namespace kit
