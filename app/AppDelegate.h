#pragma once

#include "platform/core/Json.h"
#include "platform/ui/ApplicationDelegate.h"

#include <memory>
#include <optional>
#include <string>

class ZVParamModel;

// The application delegate: the owner of the client's shell and of the state that screens all
// over the client ask it for. Main thread only.
//
// Making the delegate installs the map-and-location component (ZVMap) as the foundation's map
// link; destroying it removes the link again.
class AppDelegate : public kit::ApplicationDelegate {
public:
    static constexpr int kRecruitmentProductLine = 100002;

    AppDelegate();
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The shared application's delegate; null when no application exists or its delegate is not
    // an AppDelegate.
    static std::shared_ptr<AppDelegate> shared();

    // Switches the window's root: true, the sign-in side (signed out); false, the signed-in shell.
    void setRootControllersWithLoginVc(bool loginVc);

    // The shared ZVParamModel, taken on first read.
    std::shared_ptr<ZVParamModel> param();

    // The layout predicate, computed on every read: true (the CRM layout) when the user is not an
    // agency user and not of the recruitment product line; true before sign-in.
    bool shouldChange();

    // The analytics page name of the screen that reported itself last; nothing until the first
    // report.
    void setCurrentPage(std::string page) { currentPage_ = std::move(page); }
    const std::optional<std::string>& currentPage() const { return currentPage_; }

    // Replaces the window's root: a new sign-in screen (true; the session is signed out), or the
    // signed-in shell (false).
    void setRootControllersWithLoginVc(bool loginVc);

    // The dictionary behind the update alert.
    const kit::Json& versionInfo() const { return versionInfo_; }
    void setVersionInfo(kit::Json versionInfo) { versionInfo_ = std::move(versionInfo); }

private:
    std::shared_ptr<ZVParamModel> param_;
    std::optional<std::string> currentPage_;
    kit::Json versionInfo_;
};
