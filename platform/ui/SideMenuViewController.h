#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Size.h"
#include "platform/ui/IgnoringInteractionEvents.h"
#include "platform/ui/StatusBarStyle.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace kit {

class Button;
class ImageView;
class SideMenuViewControllerDelegate;

// A content screen with a menu screen behind it on the left. Presenting the menu slides the
// content to the right, scaled down about its centre, until its left edge stands at
// kContentLeftEdge of the width (305 of 375 points), leaving the strip on the left to the menu,
// which fades in over a background image; a tap on what shows of the content hides the menu
// again. The content casts a shadow onto the menu. While the menu shows, the application's status
// bar takes the menu's style.
//
// The delegate hears the four show and hide calls; the menu hears its appearance calls with the
// slide. A request to show or hide while the menu is on its way is ignored, and so are new touches
// on the window. Child screens reach the container through sideMenuViewController(). Main thread
// only.
class SideMenuViewController : public ViewController {
public:
    static constexpr double kContentLeftEdge = 305.0 / 375.0;
    static constexpr double kAnimationDuration = 0.35;
    // How long after the view loads the hidden menu's texts are laid out (prepareMenuTexts).
    static constexpr double kPrepareMenuDelay = 1.0;

    SideMenuViewController(std::shared_ptr<ViewController> content, std::shared_ptr<ViewController> leftMenu);
    ~SideMenuViewController() override;

    const std::shared_ptr<ViewController>& contentViewController() const { return content_; }
    // Replaces the content screen at once.
    void setContentViewController(std::shared_ptr<ViewController> content);
    const std::shared_ptr<ViewController>& leftMenuViewController() const { return menu_; }

    const ImagePtr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(ImagePtr image);
    StatusBarStyle menuPreferredStatusBarStyle() const { return menuStatusBarStyle_; }
    void setMenuPreferredStatusBarStyle(StatusBarStyle style) { menuStatusBarStyle_ = style; }

    // The shadow of the content (on by default: black, offset (0, 0), opacity 0.4, radius 8).
    bool contentViewShadowEnabled() const { return shadowEnabled_; }
    void setContentViewShadowEnabled(bool enabled);
    const Color& contentViewShadowColor() const { return shadowColor_; }
    void setContentViewShadowColor(const Color& color);
    Size contentViewShadowOffset() const { return shadowOffset_; }
    void setContentViewShadowOffset(Size offset);
    double contentViewShadowOpacity() const { return shadowOpacity_; }
    void setContentViewShadowOpacity(double opacity);
    double contentViewShadowRadius() const { return shadowRadius_; }
    void setContentViewShadowRadius(double radius);

    // Whether the content shrinks while the menu shows, and to what part of its size (0.7).
    bool scaleContentView() const { return scaleContent_; }
    void setScaleContentView(bool scale);
    double contentViewScaleValue() const { return scaleValue_; }
    void setContentViewScaleValue(double scale);

    std::shared_ptr<SideMenuViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SideMenuViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void presentLeftMenuViewController();
    void hideMenuViewController();
    // Whether the menu shows or is on its way in.
    bool isLeftMenuVisible() const { return menuVisible_; }
    bool isAnimating() const { return animating_; }

    // The view that carries the content screen's view (shadowed, moved and scaled).
    const std::shared_ptr<View>& contentContainerView() const { return contentContainer_; }
    const std::shared_ptr<View>& menuContainerView() const { return menuContainer_; }

protected:
    void loadView() override;
    void layoutContainedViews() override;
    std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;

private:
    void applyShadow();
    // Places the content for the menu shown or hidden (model values).
    void placeContent(bool menuShown);
    void finishShow(std::uint64_t id);
    void finishHide(std::uint64_t id);
    bool isOnScreen() const;
    // Lays out the hidden menu's texts as its first drawing would (the layouts are kept): that
    // first drawing is in the first frame of the menu's first slide, where the layouts, the faces
    // they load and their glyphs' metrics took some 1.5 ms.
    void prepareMenuTexts() const;

    std::shared_ptr<ViewController> content_;
    std::shared_ptr<ViewController> menu_;
    ImagePtr backgroundImage_;
    StatusBarStyle menuStatusBarStyle_ = StatusBarStyle::Default;
    std::optional<StatusBarStyle> styleBeforeMenu_;
    bool shadowEnabled_ = true;
    Color shadowColor_ = Color::black();
    Size shadowOffset_{0, 0};
    double shadowOpacity_ = 0.4;
    double shadowRadius_ = 8;
    bool scaleContent_ = true;
    double scaleValue_ = 0.7;
    std::weak_ptr<SideMenuViewControllerDelegate> delegate_;

    bool menuVisible_ = false;
    bool animating_ = false;
    std::uint64_t animationId_ = 0;
    // The window takes no touches while the menu slides.
    IgnoringInteractionEvents ignoring_;

    std::shared_ptr<ImageView> backgroundView_;
    std::shared_ptr<View> menuContainer_;
    std::shared_ptr<View> contentContainer_;
    std::shared_ptr<Button> contentButton_;
};

}  // namespace kit
