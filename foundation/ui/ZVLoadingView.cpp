/*
 * Draws a bordered square and keeps it turning with an endlessly repeating keyframe animation on
 * its layer. The constructor builds the square, starts the animation and subscribes to the
 * foreground notification, whose handler starts the animation afresh.
 */
#include "foundation/ui/ZVLoadingView.h"

#include "foundation/ui/UIColor+ZV.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Runtime.h"
#include "platform/graphics/Transform3D.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Layer.h"
#include "platform/services/ApplicationNotifications.h"

#include <numbers>

ZVLoadingView::ZVLoadingView(const kit::Rect& frame) : kit::View(frame) {
    // Only the width sizes the square: a 30 by 40 frame gives a 30 by 30 square with 10 points
    // free below it.
    const double side = frame.size.width;
    imageView_ = std::make_shared<kit::View>(kit::Rect(0, 0, side, side));
    imageView_->layer().setBorderWidth(1.3);
    imageView_->layer().setBorderColor(ZV::colorWithHexString("#44C0FE"));
    addSubview(imageView_);
    addAnimate();
    // The subscription ends with this view, so the observer never outlives it.
    foregroundSubscription_ = kit::Runtime::current().notificationCenter().addObserver(
        kit::kApplicationWillEnterForegroundNotification, [this](const auto&...) { appBecomeForeground(); });
}

void ZVLoadingView::addAnimate() {
    constexpr double pi = std::numbers::pi;
    kit::KeyframeAnimation rotation("transform");
    rotation.setValues({kit::Transform3D::rotationZ(pi / 4), kit::Transform3D::rotationZ(5 * pi / 4),
                        kit::Transform3D::rotationZ(5 * pi / 4), kit::Transform3D::rotationZ(pi / 4)});
    // The turn from 45 to 225 degrees takes the first half of the 1.5 seconds, and equal values
    // hold it through the second. The last two key times coincide, so the angle jumps back at the
    // very end; a square looks the same after half a turn, so the jump does not show.
    rotation.setKeyTimes({0, 0.5, 1, 1});
    rotation.setDuration(kRotationDuration);
    rotation.setRepeatCount(kit::Animation::kRepeatForever);
    rotation.setTimingFunction(kit::TimingFunction::linear());
    imageView_->layer().addAnimation(rotation, kRotationKey);
}

void ZVLoadingView::appBecomeForeground() {
    // The old animation is removed first so that the new one starts from its beginning under the
    // same key.
    imageView_->layer().removeAnimationForKey(kRotationKey);
    addAnimate();
}
