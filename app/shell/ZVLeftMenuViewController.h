#pragma once

#include "foundation/ui/ZVBaseViewController.h"
#include "platform/ui/AlertViewDelegate.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class Button;
class ImageView;
class Label;
class View;
}  // namespace kit

// The left menu of the signed-in shell: the user's avatar and name with an edit button for the
// business card, and three items: the build number, cleaning of the response cache and log-out.
// Every sign-in makes a new menu, so the name, the avatar and the measured cache size belong to
// one sign-in. Main thread only: measuring and cleaning walk the folder in the tap's handler.
class ZVLeftMenuViewController : public ZVBaseViewController, public kit::AlertViewDelegate {
public:
    struct MenuItem {
        std::string iconName_nor;
        std::string iconName_hl;
        std::string detailText;
    };

    static constexpr long kLogoutAlertTag = 10;
    static constexpr long kCleanCacheAlertTag = 11;
    static constexpr const char* kTextColor = "#83a1bf";
    static constexpr const char* kBackgroundImageName = "left_bg.jpg";
    static constexpr const char* kAvatarPlaceholderName = "login_logo_Zova";
    static constexpr const char* kEditImageName = "left_edite";
    // Tags by which automation scripts find the avatar and the edit button ("tap tag=2003").
    static constexpr long kAvatarTag = 2002;
    static constexpr long kEditButtonTag = 2003;
    // The part of the screen's width that the side menu leaves to the menu.
    static constexpr double kMenuStrip = 0.8133;

    // The head area (avatar, name, edit button) and the three items, once the view is loaded.
    const std::shared_ptr<kit::View>& headView() const { return headView_; }
    const std::shared_ptr<kit::ImageView>& avatarView() const { return avatarView_; }
    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<kit::Button>& editButton() const { return editButton_; }
    const std::vector<MenuItem>& contents() const { return contents_; }
    const std::vector<std::shared_ptr<kit::Button>>& itemButtons() const { return itemButtons_; }

    // The layout predicate of the application's delegate, read every time.
    bool shouldChange() const;

    void configHeadView();
    void createMenuView();
    // Item action: tag 1 cache cleaning, tag 2 log-out confirmation, other tags nothing.
    void itemDidClick(kit::Button* sender);
    // Asks before cleaning, or says there is nothing to clean.
    void dealCache();
    // Deletes the response cache files, clears the image memory cache and confirms.
    void cleanCache();
    // The size of the response cache as "%0.1fMB", measured on first need; nothing (and measured
    // again next time) while it is below 0.1 MB. A size once kept is kept for the menu's life.
    const std::optional<std::string>& cacheSize();
    // The bytes of the files in the response cache folder.
    std::uintmax_t calculateFileSize() const;
    // Avatar tap (CRM layout only): the business card.
    void showInfo();
    // Edit button: the business card editor.
    void editeInfo(kit::Button* sender);

    void alertViewClickedButtonAtIndex(kit::AlertView& alertView, long buttonIndex) override;

protected:
    void viewDidLoad() override;
    // The full-screen background is held only while the menu shows.
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    // Every path below the response cache folder that lies outside the default cache directory,
    // without following links.
    static std::vector<std::filesystem::directory_entry> cacheEntries();
    void pushOnSelectedTab(const std::shared_ptr<kit::ViewController>& screen);

    std::shared_ptr<kit::View> headView_;
    std::shared_ptr<kit::ImageView> avatarView_;
    std::shared_ptr<kit::Label> nameLabel_;
    std::shared_ptr<kit::Button> editButton_;
    std::vector<MenuItem> contents_;
    std::vector<std::shared_ptr<kit::Button>> itemButtons_;
    std::optional<std::string> cacheSize_;
};
