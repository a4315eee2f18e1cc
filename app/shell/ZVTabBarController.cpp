/*
 * Assembles the tabs, and in the plus-button layout lays a button over the middle one that leads
 * to modally presented screens. The layout is read once, in viewDidLoad; from then on a non-null
 * plusBgView_ stands for it, both when raising the button and when refusing the middle tab. A plus
 * tap travels from plusBtnClick through the overlay's callback, which carries the item's tag, to
 * itemClickWithIndex. Analytics events go out for selected tabs and for presented plus-menu
 * screens.
 */
#include "app/shell/ZVTabBarController.h"

#include "app/AppDelegate.h"
#include "app/shell/ZVModalView.h"
#include "app/shell/ZVNavigationController.h"
#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/ui/FCXPathMenu.h"
#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/ZVBaseViewController.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/ViewControllerRegistry.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <optional>

namespace {

kit::ImagePtr zvTabBarImage(const std::string& name) { return name.empty() ? nullptr : kit::Image::named(name); }

bool zvTabBarShouldChange() {
    // Without the application's delegate nobody has signed in: the CRM layout.
    const auto delegate = AppDelegate::shared();
    return !delegate || delegate->shouldChange();
}

// The event a tab sends when the user selects it, by the class of the screen on top of its stack.
std::optional<std::string> zvTabBarEventFor(const std::string& className) {
    // Names are compared exactly, so a renamed screen class stops sending its event until this
    // list follows. Other classes send nothing.
    if (className == "ZVLineChartViewController") return "btn_click_dataTrends_pageView";
    if (className == "ZVAroundShopViewController") return "btn_click_nearbyBusiness_pageView";
    if (className == "ZVCRMListController") return "btn_click_crm_pageView";
    return std::nullopt;
}

}  // namespace

std::shared_ptr<kit::ViewController> ZVTabBarController::setControllerName(const std::string& controllerName,
                                                                           const std::string& title,
                                                                           const std::string& imageName,
                                                                           const std::string&) {
    // Looked up before anything else, so an unknown name leaves the tabs and the shared appearance
    // unchanged.
    auto screen = kit::ViewControllerRegistry::shared().instantiate(controllerName);
    if (!screen) return nullptr;
    screen->setTitle(title);

    // For example, "tab_home" gives "tab_home_hl". An empty name stays empty, so zvTabBarImage
    // returns null instead of looking up "_hl".
    const std::string selectedName = imageName.empty() ? std::string() : imageName + kSelectedImageSuffix;
    auto item = std::make_shared<kit::TabBarItem>(title, zvTabBarImage(imageName), zvTabBarImage(selectedName));
    item->setImageRenderingMode(kit::ImageRenderingMode::AlwaysOriginal);
    screen->setTabBarItem(item);

    auto navigation = std::make_shared<ZVNavigationController>(screen);

    // The title colours belong to the appearance shared by tab bar items, not to this item; each
    // call sets the same two values again.
    auto& appearance = kit::TabBarItem::appearance();
    appearance.setTitleColor(ZV::colorWithHexString(kNormalTitleColor), kit::ControlState::Normal);
    appearance.setTitleColor(ZV::colorWithHexString(kSelectedTitleColor), kit::ControlState::Selected);

    // Works on a copy of the list and sets it back whole. The order of calls is the order of the
    // tabs, which the middle-tab check relies on.
    auto tabs = viewControllers();
    tabs.push_back(std::move(navigation));
    setViewControllers(std::move(tabs));
    return screen;
}

void ZVTabBarController::viewDidLoad() {
    kit::TabBarController::viewDidLoad();
    setDelegate(std::static_pointer_cast<ZVTabBarController>(shared_from_this()));
    // A later change of the delegate's answer neither adds nor removes the button on this
    // controller.
    if (!zvTabBarShouldChange()) setupPlusBtn();
}

void ZVTabBarController::viewDidLayoutSubviews() {
    kit::TabBarController::viewDidLayoutSubviews();
    // Raised again after each layout pass, so that views the bar has placed above it do not cover
    // the plus button.
    if (plusBgView_) tabBar()->bringSubviewToFront(plusBgView_.get());
}

// Covers the middle third of the bar: at 375 x 49 the background is at x 125, y -2, with size 125
// x 48, and the button's centre is at (62.5, 24) inside it. This matches the middle tab only while
// there are three tabs. Call it once, since each call adds another background and plusBgView_
// keeps just the newest.
void ZVTabBarController::setupPlusBtn() {
    const kit::Size bar = tabBar()->frame().size;
    auto background = std::make_shared<kit::View>(kit::Rect{bar.width / 3, -2, bar.width / 3, bar.height - 1});

    auto button = std::make_shared<kit::Button>();
    const auto image = kit::Image::named(kPlusImageName);
    button->setImage(image, kit::ControlState::Normal);
    const kit::Size size = image ? image->size() : kit::Size{};
    button->setFrame({0, 0, size.width, size.height});
    button->setCenter({background->frame().size.width * 0.5, background->frame().size.height * 0.5});
    const std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
    button->addTarget(
        [weakSelf](kit::Control&) {
            if (const auto self = std::static_pointer_cast<ZVTabBarController>(weakSelf.lock())) self->plusBtnClick();
        },
        kit::ControlEvents::TouchUpInside);

    background->addSubview(button);
    plusBgView_ = background;
    tabBar()->addSubview(background);
}

void ZVTabBarController::plusBtnClick() {
    kit::Window* window = view()->window();
    // While the view is in no window there is nowhere to put the overlay, and the tap does
    // nothing.
    if (!window) return;
    auto overlay = ZVModalView::modalViewWithFrame(kit::Screen::mainScreen().bounds());
    const std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
    overlay->setItemDidClick([weakSelf](long tag) {
        if (const auto self = std::static_pointer_cast<ZVTabBarController>(weakSelf.lock())) {
            self->itemClickWithIndex(tag);
        }
    });
    // Added to the window rather than to this view, so the overlay also covers the tab bar. Its
    // callback holds this controller weakly.
    window->addSubview(overlay);
}

void ZVTabBarController::itemClickWithIndex(long index) {
    // The price query is the default, so tag 3 and unknown tags both end here.
    const char* name = "ZVPriceViewController";
    const char* titleText = "价格查询";
    const char* event = "btn_click_priceList_pageView";
    if (index == 1) {
        name = "ZVArbitrationCheckController";
        titleText = "资质认证";
        event = "btn_click_arbitration_pageView";
    } else if (index == 2) {
        name = "ZVPersonMessageViewController";
        titleText = "我的名片";
        event = "btn_click_eCard_pageView";
    }
    // Null when the name is not registered or the screen is not a ZVBaseViewController, which
    // setTitleText needs; then nothing is presented and no event is sent.
    auto screen = std::dynamic_pointer_cast<ZVBaseViewController>(kit::ViewControllerRegistry::shared().instantiate(name));
    if (!screen) return;
    screen->setTitleText(titleText);
    if (index == 1) {
        // A plain kit::NavigationController: screens pushed inside it do not get the back button
        // that ZVNavigationController adds.
        presentViewController(std::make_shared<kit::NavigationController>(screen), true);
    } else {
        presentViewController(screen, true);
    }
    ZVAnalytics::doEvent(event);
}

bool ZVTabBarController::tabBarControllerShouldSelectViewController(kit::TabBarController&,
                                                                    kit::ViewController& controller) {
    const auto& tabs = viewControllers();
    const auto it = std::find_if(tabs.begin(), tabs.end(), [&](const auto& tab) { return tab.get() == &controller; });
    // Refuses index 1 only while the plus view exists. In the CRM layout, or for a controller that
    // is not among the tabs, selection is allowed.
    return !(it != tabs.end() && it - tabs.begin() == 1 && plusBgView_);
}

void ZVTabBarController::tabBarControllerDidSelectViewController(kit::TabBarController&,
                                                                 kit::ViewController& controller) {
    const auto* navigation = dynamic_cast<kit::NavigationController*>(&controller);
    if (!navigation) return;
    // The event follows the screen now on top, not the tab's root: with a detail screen pushed,
    // the tab sends that screen's event or none.
    const auto top = navigation->topViewController();
    if (!top) return;
    if (const auto event = zvTabBarEventFor(top->className())) ZVAnalytics::doEvent(*event);
}
