/*
 * Builds the side menu once when its view loads, a head with avatar, name and edit button above a
 * column of item buttons, and carries out what they trigger. Taps reach the controller through
 * weak references; the avatar and the edit button lead to screens pushed on the selected tab,
 * while the cache and log-out items first put up an alert. Both alerts report to the same
 * callback, which tells them apart by tag and acts only on confirmation. The size offered for
 * cleaning and the cleaning itself walk the same list of cache entries, so what is announced is
 * also what is removed.
 */
#include "app/shell/ZVLeftMenuViewController.h"

#include "app/AppDelegate.h"
#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/network/ZVRequestCache.h"
#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/ZVCacheHelper.h"
#include "foundation/ui/ZVFailureIndicator.h"
#include "platform/core/Bundle.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/layers/Layer.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SideMenuViewController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewControllerRegistry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace {

// Gives 0 when the picture is not found, so the layout built on it shrinks to nothing instead of
// reading a null image.
double zvLeftMenuImageWidth(const char* name) {
    const auto image = kit::Image::named(name);
    return image ? image->size().width : 0;
}

}  // namespace

// A missing application delegate counts as permission; otherwise the delegate decides.
// configHeadView asks once, while the head is built, so a later change of the answer does not
// reach an avatar already set up.
bool ZVLeftMenuViewController::shouldChange() const {
    const auto delegate = AppDelegate::shared();
    return !delegate || delegate->shouldChange();
}

void ZVLeftMenuViewController::viewDidLoad() {
    ZVBaseViewController::viewDidLoad();
    configHeadView();
    const auto version = kit::Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleVersion").value_or("");
    // Must be filled before createMenuView, which makes one button per entry. The position in this
    // list becomes the button's tag, and itemDidClick relies on 1 being the cache and 2 the
    // log-out, so reordering entries means changing it too.
    contents_ = {
        {"left_version_nor", "left_version_hl", "版本号-V" + version},
        {"left_clean_nor", "left_clean_hl", "清理缓存"},
        {"left_out_nor", "left_out_hl", "退出"},
    };
    createMenuView();
}

void ZVLeftMenuViewController::viewWillAppear(bool animated) {
    ZVBaseViewController::viewWillAppear(animated);
    view()->layer().setContents(kit::Image::named(kBackgroundImageName));
}

void ZVLeftMenuViewController::viewDidDisappear(bool animated) {
    ZVBaseViewController::viewDidDisappear(animated);
    // The layer lets go of the full-screen picture while the menu is hidden; viewWillAppear puts
    // it back before the menu shows again.
    view()->layer().setContents(nullptr);
}

void ZVLeftMenuViewController::configHeadView() {
    const kit::Rect screen = kit::Screen::mainScreen().bounds();
    const double W = screen.size.width;
    const double H = screen.size.height;
    const kit::Color textColor = ZV::colorWithHexString(kTextColor);

    headView_ = std::make_shared<kit::View>();
    view()->addSubview(headView_);

    // The avatar is a square of 0.192 of the screen width, 72 on a width of 375. Half of that as
    // corner radius makes it a circle, and masksToBounds is what cuts the picture itself to that
    // shape.
    const double side = 0.192 * W;
    avatarView_ = std::make_shared<kit::ImageView>(kit::Rect{0, 0, side, side});
    avatarView_->setTag(kAvatarTag);
    avatarView_->layer().setCornerRadius(side / 2);
    avatarView_->layer().setMasksToBounds(true);
    const auto user = param()->user();
    const auto placeholder = kit::Image::named(kAvatarPlaceholderName);
    if (user && !user->userPic.empty()) {
        avatarView_->setImageWithURL(user->userPic, placeholder);
    } else {
        avatarView_->setImage(placeholder);
    }
    if (shouldChange()) {
        avatarView_->setUserInteractionEnabled(true);
        // The recognizer is held by a view that this controller holds, so a strong capture would
        // keep both alive forever. A tap that comes after the controller is gone does nothing.
        const std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
        avatarView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weakSelf](kit::GestureRecognizer&) {
            if (const auto self = std::static_pointer_cast<ZVLeftMenuViewController>(weakSelf.lock())) self->showInfo();
        }));
    } else {
        avatarView_->setUserInteractionEnabled(false);
    }
    headView_->addSubview(avatarView_);

    nameLabel_ = std::make_shared<kit::Label>();
    nameLabel_->setTextColor(textColor);
    nameLabel_->setFont(kit::Font::systemFont(14));
    nameLabel_->setText(user ? user->username : std::string());
    // The label takes the size its text needs, because the edit button is placed from its right
    // edge. On a width of 375 the name starts at 72 + 32 = 104; a name 60 wide ends at 164 and the
    // button begins at 177.
    const kit::Size nameSize = nameLabel_->sizeThatFits({W, H});
    nameLabel_->setFrame({side + W * 32 / 375, (side - nameSize.height) / 2, nameSize.width, nameSize.height});
    headView_->addSubview(nameLabel_);

    const double editWidth = zvLeftMenuImageWidth(kEditImageName);
    editButton_ = std::make_shared<kit::Button>();
    editButton_->setTag(kEditButtonTag);
    editButton_->setImage(kit::Image::named(kEditImageName), kit::ControlState::Normal);
    // The button is larger than its picture, twice as wide and one and a half times as high, which
    // gives the finger more room: a picture 20 wide yields 40 x 30. The y of 0 is provisional,
    // since the next line centres the button on the name.
    editButton_->setFrame({nameLabel_->frame().maxX() + W * 13 / 375, 0, 2 * editWidth, 1.5 * editWidth});
    editButton_->setCenter({editButton_->center().x, nameLabel_->center().y});
    const std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
    editButton_->addTarget(
        [weakSelf](kit::Control& sender) {
            if (const auto self = std::static_pointer_cast<ZVLeftMenuViewController>(weakSelf.lock())) {
                self->editeInfo(static_cast<kit::Button*>(&sender));
            }
        },
        kit::ControlEvents::TouchUpInside);
    headView_->addSubview(editButton_);

    // Set last, because the width is the right edge of the edit button, known only once the name
    // has been measured. Subviews use coordinates relative to the head, so moving it here leaves
    // their frames valid. On 375 x 667 it sits at 64, 44 with a height of 98, which puts the
    // separator at 143.
    headView_->setFrame({W * 64 / 375, H * 44 / 667, editButton_->frame().maxX(), H * 98 / 667});

    auto separator = std::make_shared<kit::View>(kit::Rect{0, headView_->frame().maxY() + 1, W, 1});
    separator->setBackgroundColor(textColor);
    view()->addSubview(separator);
}

void ZVLeftMenuViewController::createMenuView() {
    const kit::Rect screen = kit::Screen::mainScreen().bounds();
    const double W = screen.size.width;
    const double H = screen.size.height;
    const double w = zvLeftMenuImageWidth("left_version_nor");
    const double y = H * 205 / 667;
    // The column is as wide as the version icon and centred in the strip of the screen that
    // kMenuStrip gives. On a height of 667 it starts at 205 and is 667 - 205 - 58 = 404 high.
    auto column = std::make_shared<kit::View>(kit::Rect{(kMenuStrip * W - w) / 2, y, w, H - y - 58});
    view()->addSubview(column);

    const std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
    itemButtons_.clear();
    for (std::size_t i = 0; i < contents_.size(); ++i) {
        const auto& item = contents_[i];
        // Each step down is the icon plus 15 for the caption and 63 for spacing, scaled from a
        // height of 667. With icons 60 wide there, the buttons start at 0, 138 and 276.
        auto button = std::make_shared<kit::Button>(
            kit::ButtonType::Custom, kit::Rect{0, static_cast<double>(i) * (w + H * 15 / 667 + H * 63 / 667), w, w});
        button->setTag(static_cast<long>(i));
        button->setBackgroundImage(kit::Image::named(item.iconName_nor), kit::ControlState::Normal);
        button->setBackgroundImage(kit::Image::named(item.iconName_hl), kit::ControlState::Highlighted);
        button->addTarget(
            [weakSelf](kit::Control& sender) {
                if (const auto self = std::static_pointer_cast<ZVLeftMenuViewController>(weakSelf.lock())) {
                    self->itemDidClick(static_cast<kit::Button*>(&sender));
                }
            },
            kit::ControlEvents::TouchUpInside);

        // The caption lies below the button's own bounds and reaches 20 past each side, so text
        // wider than the icon fits. It would vanish if the button clipped its subviews.
        auto caption = std::make_shared<kit::Label>(kit::Rect{-20, w + H * 22 / 667, w + 40, H * 15 / 667});
        caption->setFont(kit::Font::systemFont(13));
        caption->setTextColor(ZV::colorWithHexString(kTextColor));
        caption->setTextAlignment(kit::TextAlignment::Center);
        caption->setText(item.detailText);
        button->addSubview(caption);

        // The version entry only informs, so it takes no touches and itemDidClick has no case for
        // tag 0.
        if (i == 0) button->setUserInteractionEnabled(false);
        column->addSubview(button);
        itemButtons_.push_back(std::move(button));
    }
}

void ZVLeftMenuViewController::itemDidClick(kit::Button* sender) {
    if (!sender) return;
    if (sender->tag() == 1) {
        dealCache();
    } else if (sender->tag() == 2) {
        auto alert = std::make_shared<kit::AlertView>(
            "提示", "您确定退出当前账号?",
            std::static_pointer_cast<ZVLeftMenuViewController>(shared_from_this()), "取消",
            std::vector<std::string>{"确定"});
        // Log-out waits for the answer: alertViewClickedButtonAtIndex recognizes this alert by its
        // tag, which is therefore set before the alert is shown.
        alert->setTag(kLogoutAlertTag);
        alert->show();
    }
}

void ZVLeftMenuViewController::dealCache() {
    // An empty size means there is too little to clean. That alert gets no delegate, since its
    // single button has nothing to trigger.
    if (const auto& size = cacheSize()) {
        auto alert = std::make_shared<kit::AlertView>(
            "提示", "你确定删除大小为" + *size + "的缓存文件",
            std::static_pointer_cast<ZVLeftMenuViewController>(shared_from_this()), "取消",
            std::vector<std::string>{"确定"});
        alert->setTag(kCleanCacheAlertTag);
        alert->show();
    } else {
        auto alert = std::make_shared<kit::AlertView>(std::nullopt, "缓存无需清理", std::weak_ptr<kit::AlertViewDelegate>(),
                                                      "确定");
        alert->show();
    }
}

// Collects the entries before anything is deleted, so that removal cannot disturb a running walk.
// A missing folder gives an empty list, and an error on the way ends the walk with what was found
// so far.
std::vector<std::filesystem::directory_entry> ZVLeftMenuViewController::cacheEntries() {
    const std::string skipped = ZVCacheHelper::defaultCacheDirectory().string();
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code error;
    // Links are not followed: a link is an entry of its own and what it points to stays.
    for (std::filesystem::recursive_directory_iterator it(buildInCachePath(), error), end; !error && it != end;
         it.increment(error)) {
        // Matches the skipped folder's path anywhere in the entry's path, which leaves out the
        // folder and everything beneath it. Its parents stay in the list, but removing them fails
        // while they still contain it.
        if (it->path().string().find(skipped) != std::string::npos) continue;
        entries.push_back(*it);
    }
    return entries;
}

std::uintmax_t ZVLeftMenuViewController::calculateFileSize() const {
    std::uintmax_t total = 0;
    for (const auto& entry : cacheEntries()) {
        std::error_code error;
        // The regular-file test looks through a link to its target, hence the separate link test;
        // otherwise a file outside the cache could be counted. An entry that cannot be read adds
        // nothing.
        if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
        const auto size = entry.file_size(error);
        if (!error) total += size;
    }
    return total;
}

const std::optional<std::string>& ZVLeftMenuViewController::cacheSize() {
    if (cacheSize_) return cacheSize_;
    const double megabytes = static_cast<double>(calculateFileSize()) / 1024 / 1024;
    char text[64];
    std::snprintf(text, sizeof text, "%0.1fMB", megabytes);
    // The printed number decides, as the salesperson reads it.
    if (std::strtof(text, nullptr) >= 0.1f) cacheSize_ = text;
    return cacheSize_;
}

void ZVLeftMenuViewController::cleanCache() {
    ZVAnalytics::doEvent("btn_click_leftMenu_cleanCache");
    auto entries = cacheEntries();
    // Deepest first, so that folders are empty by the time their turn comes; a removal that fails
    // leaves the entry.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().native().size() > b.path().native().size(); });
    for (const auto& entry : entries) {
        std::error_code error;
        std::filesystem::remove(entry.path(), error);
    }
    // Pictures held in memory go as well as the files; there may be no shared loader, in which
    // case this is skipped.
    if (auto* loader = kit::RemoteImageLoader::shared()) loader->clearMemory();
    ZVFailureIndicator::showAddedToView(*view(), ZVFailure(std::string("清理成功")));
}

void ZVLeftMenuViewController::alertViewClickedButtonAtIndex(kit::AlertView& alertView, long buttonIndex) {
    // Index 1 is the confirming button; cancelling either alert ends here.
    if (buttonIndex != 1) return;
    if (alertView.tag() == kCleanCacheAlertTag) {
        cleanCache();
    } else if (alertView.tag() == kLogoutAlertTag) {
        ZVAnalytics::doEvent("btn_click_leftMenu_logout");
        // True brings back the sign-in screen; the sign-in controller passes false to the same
        // call after a successful login.
        if (const auto delegate = AppDelegate::shared()) delegate->setRootControllersWithLoginVc(true);
    }
}

void ZVLeftMenuViewController::showInfo() {
    ZVAnalytics::doEvent("btn_click_eCard_pageView");
    // The screen is created by its registered name. If the registry yields none, nothing is pushed
    // and the menu stays open, though the tap has already been recorded.
    auto screen = kit::ViewControllerRegistry::shared().instantiate("ZVPersonMessageViewController");
    if (!screen) return;
    screen->setTitle("我的名片");
    pushOnSelectedTab(screen);
}

void ZVLeftMenuViewController::editeInfo(kit::Button*) {
    ZVAnalytics::doEvent("btn_click_leftMenu_editeInfo");
    auto screen = kit::ViewControllerRegistry::shared().instantiate("ZVCardViewController");
    if (!screen) return;
    pushOnSelectedTab(screen);
}

void ZVLeftMenuViewController::pushOnSelectedTab(const std::shared_ptr<kit::ViewController>& screen) {
    const auto container = sideMenuViewController();
    if (!container) return;
    // Has to be set before the push, because the navigation controller reads it while pushing.
    screen->setHidesBottomBarWhenPushed(true);
    const auto tabs = std::dynamic_pointer_cast<kit::TabBarController>(container->contentViewController());
    const auto selected = tabs ? tabs->selectedViewController() : nullptr;
    // The cast gives null when there are no tabs, no selection or a tab without a navigation
    // controller. Nothing is pushed then, but the menu still closes.
    if (const auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(selected)) {
        navigation->pushViewController(screen, true);
    }
    container->hideMenuViewController();
}
