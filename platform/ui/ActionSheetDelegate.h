#pragma once

namespace kit {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;

    // A button was tapped; the sheet closes after this returns.
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& /*actionSheet*/, long /*buttonIndex*/) {}
};

}  // namespace kit
