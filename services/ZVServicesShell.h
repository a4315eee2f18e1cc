#pragma once

#include <memory>
#include <optional>
#include <string>

// What the merchant-service screens ask of the application shell, which lives above them: the
// layout predicate and the page name that the shell times while the application is away. The
// application installs its shell at start; without one the layout follows the signed-in user as
// the shell's own predicate does, and page names go nowhere. Main thread only.
class ZVServicesShell {
public:
    virtual ~ZVServicesShell() = default;

    // true for the CRM layout, false for the plus-menu layout (own bars on presented screens).
    virtual bool shouldChange() = 0;
    // The page the user is on; nothing while a system screen (the image picker) covers the page.
    virtual void setCurrentPage(std::optional<std::string> page) = 0;

    static std::shared_ptr<ZVServicesShell> shared();
    // Installs the shell; null removes it.
    static void install(std::shared_ptr<ZVServicesShell> shell);

    // The installed shell's answer, or the one the signed-in user gives: true unless the user is
    // an agency user or of the recruitment product line; true before sign-in.
    static bool layoutShouldChange();
    static void reportCurrentPage(std::optional<std::string> page);
};
