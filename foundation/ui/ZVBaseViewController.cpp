/*
 * Gives screens a common base: state and a loading indicator obtained on demand, a hand-built top
 * bar and a menu button for tab screens. Loading the view does not build the bar: the title is set
 * first, then createNavigationView is called, while configTabNavigationBar styles the navigation
 * controller's bar instead. Button taps reach the screen through weak pointers.
 */
#include "foundation/ui/ZVBaseViewController.h"

#include "platform/graphics/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SideMenuViewController.h"
#include "platform/ui/View.h"

// A model given through setParam wins; setting null makes the next read fetch the shared one
// again.
const std::shared_ptr<ZVParamModel>& ZVBaseViewController::param() {
    if (!param_) param_ = ZVParamModel::sharedParamModel();
    return param_;
}

// Calling this creates the indicator, so use hasLoadingIndicator to ask without making one.
ZVLoadingIndicator& ZVBaseViewController::loadingIndicator() {
    if (!loadingIndicator_) loadingIndicator_ = std::make_unique<ZVLoadingIndicator>();
    return *loadingIndicator_;
}

void ZVBaseViewController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(kit::RectEdge::None);
}

void ZVBaseViewController::viewWillAppear(bool animated) { kit::ViewController::viewWillAppear(animated); }

// Meant to run once per screen: each call adds another bar and repoints the members to it. The
// width is read at this moment, so the view needs its size by then.
void ZVBaseViewController::createNavigationView() {
    const auto& root = view();
    const double width = root->bounds().size.width;

    navigationView_ = std::make_shared<kit::View>(kit::Rect(0, 0, width, kBarHeight));
    navigationView_->setBackgroundColor(kit::Color::black());
    root->addSubview(navigationView_);

    // Only the picture; the button takes the taps. Both are centred on y 42: 33 + 9 and 20 + 22.
    auto backImage = std::make_shared<kit::ImageView>(kit::Rect(15, 33, 18, 18));
    backImage->setImage(kit::Image::named(kBackImageName));

    auto backButton = std::make_shared<kit::Button>(kit::ButtonType::Custom, kit::Rect(0, 20, 44, 44));
    // A strong capture would form a cycle, as the screen holds its view, which holds the button.
    std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
    backButton->addTarget(
        [weakSelf](kit::Control& sender) {
            // The pointer came from an object of this class, so the static cast fits; the call is
            // virtual, so an override handles the tap.
            if (auto self = std::static_pointer_cast<ZVBaseViewController>(weakSelf.lock())) {
                self->returnBack(static_cast<kit::Button*>(&sender));
            }
        },
        kit::ControlEvents::TouchUpInside);

    // For a view 320 wide, x is (320 - 150) / 2 = 85. The label ends at 20 + 44 = 64, the bar's
    // height.
    titleLabel_ = std::make_shared<kit::Label>(kit::Rect((width - kTitleWidth) / 2, 20, kTitleWidth, 44));
    titleLabel_->setTextColor(kit::Color::white());
    titleLabel_->setTextAlignment(kit::TextAlignment::Center);
    titleLabel_->setText(titleText_);

    navigationView_->addSubview(backImage);
    // Added after the image so that the button lies on top of it.
    navigationView_->addSubview(backButton);
    navigationView_->addSubview(titleLabel_);
}

void ZVBaseViewController::returnBack(kit::Button*) { dismissViewControllerAnimated(true); }

void ZVBaseViewController::hideNavigationView(bool) {}

std::shared_ptr<kit::Button> ZVBaseViewController::makeSideMenuButton(const kit::Rect& frame) {
    auto button = std::make_shared<kit::Button>(kit::ButtonType::Custom, frame);
    button->setImage(kit::Image::named(kMenuImageName), kit::ControlState::Normal);
    button->setTag(kMenuButtonTag);
    const std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
    button->addTarget(
        [weakSelf](kit::Control&) {
            const auto self = weakSelf.lock();
            // The container is looked up at tap time, so the button can be made before the screen
            // is placed in one; with none, the tap does nothing.
            if (const auto container = self ? self->sideMenuViewController() : nullptr) {
                container->presentLeftMenuViewController();
            }
        },
        kit::ControlEvents::TouchUpInside);
    return button;
}

void ZVBaseViewController::configTabNavigationBar() {
    if (const auto navigation = navigationController()) {
        navigation->navigationBar()->setTitleTextAttributes({kit::Font::systemFont(17), kit::Color::white()});
    }
    // An item already there is kept, so repeated calls refresh only the title style.
    if (navigationItem()->leftBarButtonItem()) return;
    auto button = makeSideMenuButton(kit::Rect{0, 20, 44, 44});
    navigationItem()->setLeftBarButtonItem(std::make_shared<kit::BarButtonItem>(std::move(button)));
}
