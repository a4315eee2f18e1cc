#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewUpdate.h"

#include <optional>
#include <vector>

namespace kit {
class TableView;
}

// Guarded table updates: every index is checked against the table's current counts first; an
// index out of range writes a console line and never reaches the table. Each applied update is
// wrapped in its own beginUpdates/endUpdates pair. Lists go element by element. Main thread only.
namespace ZVAddition {

using RowAnimation = kit::TableViewRowAnimation;

void zv_reloadSingleRowAtIndexPath(kit::TableView& table, const std::optional<kit::IndexPath>& indexPath,
                                   RowAnimation animation = RowAnimation::None);
void zv_reloadRowsAtIndexPaths(kit::TableView& table, const std::vector<kit::IndexPath>& indexPaths,
                               RowAnimation animation = RowAnimation::None);
void zv_reloadSingleSection(kit::TableView& table, long section, RowAnimation animation = RowAnimation::None);
void zv_reloadSections(kit::TableView& table, const std::vector<long>& sections,
                       RowAnimation animation = RowAnimation::None);

void zv_deleteSingleRowAtIndexPath(kit::TableView& table, const std::optional<kit::IndexPath>& indexPath,
                                   RowAnimation animation = RowAnimation::Fade);
void zv_deleteRowsAtIndexPaths(kit::TableView& table, const std::vector<kit::IndexPath>& indexPaths,
                               RowAnimation animation = RowAnimation::Fade);
void zv_deleteSingleSection(kit::TableView& table, long section, RowAnimation animation = RowAnimation::Fade);
void zv_deleteSections(kit::TableView& table, const std::vector<long>& sections,
                       RowAnimation animation = RowAnimation::Fade);

// A row equal to its section's row count (after the last row) is accepted.
void zv_insertSingleRowAtIndexPath(kit::TableView& table, const std::optional<kit::IndexPath>& indexPath,
                                   RowAnimation animation = RowAnimation::None);
void zv_insertRowsAtIndexPaths(kit::TableView& table, const std::vector<kit::IndexPath>& indexPaths,
                               RowAnimation animation = RowAnimation::None);
// Only sections below the current count are accepted.
void zv_insertSingleSection(kit::TableView& table, long section, RowAnimation animation = RowAnimation::None);
void zv_insertSections(kit::TableView& table, const std::vector<long>& sections,
                       RowAnimation animation = RowAnimation::None);

}  // namespace ZVAddition
