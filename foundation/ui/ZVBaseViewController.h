#pragma once

#include "foundation/state/ZVParamModel.h"
#include "foundation/ui/ZVLoadingIndicator.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace kit {
class Button;
class Label;
class View;
}  // namespace kit

// The base of every screen: the shared state as `param`, a loading overlay made on first use, and
// an own navigation bar for screens shown without a navigation controller. Main thread only.
class ZVBaseViewController : public kit::ViewController {
public:
    static constexpr const char* kBackImageName = "ICON-Back";
    static constexpr const char* kMenuImageName = "ICON-Menu";
    static constexpr long kMenuButtonTag = 2001;  // the shell's tag of a tab's side-menu button
    static constexpr double kBarHeight = 64;
    static constexpr double kTitleWidth = 150;

    // The shared session state, on first read.
    const std::shared_ptr<ZVParamModel>& param();
    void setParam(std::shared_ptr<ZVParamModel> param) { param_ = std::move(param); }

    // Made on first read and kept for the screen's life.
    ZVLoadingIndicator& loadingIndicator();
    bool hasLoadingIndicator() const { return loadingIndicator_ != nullptr; }

    // The title of the own bar, read when the bar is built.
    const std::string& titleText() const { return titleText_; }
    void setTitleText(std::string text) { titleText_ = std::move(text); }

    // The own bar and its title, once createNavigationView has built them.
    const std::shared_ptr<kit::View>& navigationView() const { return navigationView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }

    // Builds the own bar: black, 64 high across the view, a back image and a 44-point back area at
    // the left below the status bar, and the title in the middle.
    virtual void createNavigationView();
    // Dismisses the screen, animated.
    virtual void returnBack(kit::Button* sender);
    // Nothing here; screens that turn override it.
    virtual void hideNavigationView(bool hidden);

    // A tab's bar in the shell: white 17-point titles on the navigation bar, and at its left the
    // side-menu button (the menu image, 44 points, kMenuButtonTag), put on once, whose tap opens
    // the side menu of the container the screen is in.
    void configTabNavigationBar();

protected:
    // The side-menu button at `frame` (the menu image, kMenuButtonTag), whose tap opens the side
    // menu of the container the screen is in.
    std::shared_ptr<kit::Button> makeSideMenuButton(const kit::Rect& frame);
    // Content no longer extends under the bars.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<ZVParamModel> param_;
    std::unique_ptr<ZVLoadingIndicator> loadingIndicator_;
    std::string titleText_;
    std::shared_ptr<kit::View> navigationView_;
    std::shared_ptr<kit::Label> titleLabel_;
};
