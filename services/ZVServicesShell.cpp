/*
 * Keeps the one installed shell and answers for it when there is none, reading the signed-in user
 * afresh on each call.
 */
#include "services/ZVServicesShell.h"

#include "foundation/state/ZVParamModel.h"

namespace {

constexpr std::int32_t kServicesRecruitmentLine = 100002;

// A static inside the function is built on first use, so start-up order does not matter. It
// returns a reference so that install can replace the pointer.
std::shared_ptr<ZVServicesShell>& servicesShellSlot() {
    static std::shared_ptr<ZVServicesShell> shell;
    return shell;
}

}  // namespace

std::shared_ptr<ZVServicesShell> ZVServicesShell::shared() { return servicesShellSlot(); }

void ZVServicesShell::install(std::shared_ptr<ZVServicesShell> shell) { servicesShellSlot() = std::move(shell); }

bool ZVServicesShell::layoutShouldChange() {
    if (const auto shell = shared()) return shell->shouldChange();
    const auto user = ZVParamModel::sharedParamModel()->user();
    if (!user) return true;
    return user->isAgency == 0 && user->productLine != kServicesRecruitmentLine;
}

void ZVServicesShell::reportCurrentPage(std::optional<std::string> page) {
    if (const auto shell = shared()) shell->setCurrentPage(std::move(page));
}
