#pragma once

#include "platform/core/Subscription.h"
#include "platform/ui/View.h"

#include <memory>

// The loading overlay's spinner: an outlined square in the accent colour that turns half a circle
// in 0.75 s, rests 0.75 s and starts again. It restarts its rotation when the application comes
// back to the foreground. Main thread only.
class ZVLoadingView : public kit::View {
public:
    static constexpr const char* kRotationKey = "ratate";
    static constexpr double kRotationDuration = 1.5;

    explicit ZVLoadingView(const kit::Rect& frame);

    const std::shared_ptr<kit::View>& imageView() const { return imageView_; }

    void addAnimate();
    void appBecomeForeground();

private:
    std::shared_ptr<kit::View> imageView_;
    kit::Subscription foregroundSubscription_;
};
