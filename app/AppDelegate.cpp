/*
 * Holds state that screens ask the application for and keeps page analytics in step with it.
 * param() feeds shouldChange(), whose answer decides the second tab when the signed-in shell is
 * built. currentPage_ ties the page callbacks together: screens and the side menu set it, and the
 * background and foreground callbacks end and begin that page. changeOrigen() works on tb_, so it
 * does nothing while the sign-in screen is the root.
 */
#include "app/AppDelegate.h"

#include "app/shell/ZVTabBarController.h"
#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVMapLink.h"
#include "foundation/state/ZVParamModel.h"
#include "insight/map/ZVMap.h"
#include "platform/core/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Window.h"

AppDelegate::AppDelegate() {
    // A callable is passed rather than the map itself, which leaves the moment sharedMap() runs to
    // ZVMapLink.
    ZVMapLink::install([] { return std::static_pointer_cast<ZVMapLink>(ZVMap::sharedMap()); });
}

AppDelegate::~AppDelegate() { ZVMapLink::install({}); }

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    if (!kit::Application::exists()) return nullptr;
    return std::dynamic_pointer_cast<AppDelegate>(kit::Application::sharedApplication().delegate());
}

std::shared_ptr<ZVParamModel> AppDelegate::param() {
    if (!param_) param_ = ZVParamModel::sharedParamModel();
    return param_;
}

bool AppDelegate::shouldChange() {
    const auto user = param()->user();
    if (!user) return true;
    // Both tests must pass: isAgency 0 with productLine 100002 gives false, and so does any other
    // isAgency value whatever the product line.
    return user->isAgency == 0 && user->productLine != kRecruitmentProductLine;
}

std::shared_ptr<kit::Window> AppDelegate::window() const {
    if (!kit::Application::exists()) return nullptr;
    return kit::Application::sharedApplication().window();
}

void AppDelegate::changeOrigen(bool landscape) {
    if (!tb_) return;
    if (landscape) {
        if (const auto selected = tb_->selectedViewController()) {
            auto& view = *selected->view();
            auto frame = view.frame();
            frame.size.height += kTabBarHeight;
            view.setFrame(frame);
        }
        tb_->tabBar()->setHidden(true);
    } else {
        tb_->tabBar()->setHidden(false);
    }
}

// --- Page time across the background -------------------------------------------------------------

void AppDelegate::applicationDidEnterBackground(kit::Application&) {
    // currentPage_ is kept, not cleared, so that the return to the foreground can begin the same
    // page again.
    if (currentPage_) ZVAnalytics::endPage(*currentPage_);
}

void AppDelegate::applicationWillEnterForeground(kit::Application&) {
    if (currentPage_) ZVAnalytics::beginPage(*currentPage_);
}

// --- The side menu's comings and goings ------------------------------------------------------------


void AppDelegate::sideMenuWillShowMenuViewController(kit::SideMenuViewController&, kit::ViewController& menu) {
    ZVAnalytics::beginPage(kLeftMenuPage);
    // Recorded so that going to the background with the menu open ends the menu's page, not that
    // of the screen beneath.
    currentPage_ = kLeftMenuPage;
    kit::Log::line("willShowMenuViewController: " + menu.className());
}

void AppDelegate::sideMenuDidShowMenuViewController(kit::SideMenuViewController&, kit::ViewController& menu) {
    kit::Log::line("didShowMenuViewController: " + menu.className());
}

void AppDelegate::sideMenuWillHideMenuViewController(kit::SideMenuViewController&, kit::ViewController& menu) {
    ZVAnalytics::endPage(kLeftMenuPage);
    kit::Log::line("willHideMenuViewController: " + menu.className());
}

void AppDelegate::sideMenuDidHideMenuViewController(kit::SideMenuViewController&, kit::ViewController& menu) {
    kit::Log::line("didHideMenuViewController: " + menu.className());
}
