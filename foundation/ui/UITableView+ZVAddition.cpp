/*
 * Reloads, deletes and inserts table rows and sections, dropping requests whose indexes do not
 * fit. Reload and delete share changeSingleRow and changeSingleSection, while inserts do their own
 * checks. The plural functions loop over the single ones, so an element is judged against the
 * counts the table reports at its turn. Nothing is stored here and no result is returned: a
 * refused index shows only in the log, and a missing index path is dropped without a log line.
 */
#include "foundation/ui/UITableView+ZVAddition.h"

#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/ui/TableView.h"

namespace ZVAddition {
namespace {

// Tells the shared helpers which table call to make.
enum class Change { Reload, Delete };

// Runs the update at once between the begin and end calls, so callers can pass lambdas that
// capture locals by reference.
template <class Update>
void inUpdates(kit::TableView& table, Update update) {
    table.beginUpdates();
    update();
    table.endUpdates();
}

void changeSingleRow(kit::TableView& table, const std::optional<kit::IndexPath>& indexPath, RowAnimation animation,
                     Change change) {
    if (!indexPath) return;
    const long sections = table.numberOfSections();
    const long section = indexPath->section;
    const long row = indexPath->row;
    // Worked out before the row count is asked for, so that the table is not queried about a
    // section it lacks; with 2 sections, 0 and 1 pass.
    const bool sectionInRange = section >= 0 && section < sections;
    // Deletes log the counts even when they go on to be applied; the row count is given as 0 when
    // the section is out of range.
    if (change == Change::Delete) {
        const long rows = sectionInRange ? table.numberOfRowsInSection(section) : 0;
        kit::Log::line(kit::format("sectionNumber %ld  section%ld rowNumber%ld", sections, section, rows));
    }
    if (!sectionInRange) {
        kit::Log::line(kit::format(change == Change::Reload ? "刷新section: %ld 已经越界, 总组数: %ld"
                                                             : "删除section: %ld 已经越界, 总组数: %ld",
                                   section, sections));
        return;
    }
    // Read only after the section check. With 3 rows, rows 0 to 2 pass; an empty section lets none
    // through.
    const long rows = table.numberOfRowsInSection(section);
    if (row < 0 || row >= rows) {
        kit::Log::line(kit::format(change == Change::Reload ? "刷新row: %ld 已经越界, 总行数: %ld 所在section: %ld"
                                                             : "删除row: %ld 已经越界, 总行数: %ld 所在section: %ld",
                                   row, rows, section));
        return;
    }
    inUpdates(table, [&] {
        if (change == Change::Reload) table.reloadRowsAtIndexPaths({*indexPath}, animation);
        else table.deleteRowsAtIndexPaths({*indexPath}, animation);
    });
}

// The same guard for whole sections: valid indexes run from 0 to the count minus one, so a table
// without sections refuses every request.
void changeSingleSection(kit::TableView& table, long section, RowAnimation animation, Change change) {
    const long sections = table.numberOfSections();
    if (section < 0 || section >= sections) {
        // Deletes report with the reload text too.
        kit::Log::line(kit::format("刷新section: %ld 已经越界, 总组数: %ld", section, sections));
        return;
    }
    inUpdates(table, [&] {
        if (change == Change::Reload) table.reloadSections({section}, animation);
        else table.deleteSections({section}, animation);
    });
}

}  // namespace

void zv_reloadSingleRowAtIndexPath(kit::TableView& table, const std::optional<kit::IndexPath>& indexPath,
                                   RowAnimation animation) {
    changeSingleRow(table, indexPath, animation, Change::Reload);
}

// An empty list does nothing, and a refused path does not stop those after it.
void zv_reloadRowsAtIndexPaths(kit::TableView& table, const std::vector<kit::IndexPath>& indexPaths,
                               RowAnimation animation) {
    for (const auto& indexPath : indexPaths) zv_reloadSingleRowAtIndexPath(table, indexPath, animation);
}

void zv_reloadSingleSection(kit::TableView& table, long section, RowAnimation animation) {
    changeSingleSection(table, section, animation, Change::Reload);
}

void zv_reloadSections(kit::TableView& table, const std::vector<long>& sections, RowAnimation animation) {
    for (const long section : sections) zv_reloadSingleSection(table, section, animation);
}

void zv_deleteSingleRowAtIndexPath(kit::TableView& table, const std::optional<kit::IndexPath>& indexPath,
                                   RowAnimation animation) {
    changeSingleRow(table, indexPath, animation, Change::Delete);
}

// Order matters to callers: a path is checked against the counts reported after the earlier
// deletions and is not shifted to make up for them. Once a section has gone from 3 rows to 2, a
// following path to row 2 is refused.
void zv_deleteRowsAtIndexPaths(kit::TableView& table, const std::vector<kit::IndexPath>& indexPaths,
                               RowAnimation animation) {
    for (const auto& indexPath : indexPaths) zv_deleteSingleRowAtIndexPath(table, indexPath, animation);
}

void zv_deleteSingleSection(kit::TableView& table, long section, RowAnimation animation) {
    changeSingleSection(table, section, animation, Change::Delete);
}

// The same holds for sections: an index is used as given, against the count at its turn.
void zv_deleteSections(kit::TableView& table, const std::vector<long>& sections, RowAnimation animation) {
    for (const long section : sections) zv_deleteSingleSection(table, section, animation);
}

// Does its own checks instead of using changeSingleRow, because a new row may sit one past the
// last.
void zv_insertSingleRowAtIndexPath(kit::TableView& table, const std::optional<kit::IndexPath>& indexPath,
                                   RowAnimation animation) {
    if (!indexPath) return;
    const long sections = table.numberOfSections();
    const long section = indexPath->section;
    const long row = indexPath->row;
    // A section equal to the count does not exist yet: it is refused, as it has no rows to count.
    if (section < 0 || section >= sections) {
        kit::Log::line(kit::format("section 越界 : %ld", section));
        return;
    }
    // With 3 rows, 0 to 3 pass and 4 is refused; in an empty section only row 0 passes.
    if (row < 0 || row > table.numberOfRowsInSection(section)) {
        kit::Log::line(kit::format("row 越界 : %ld", row));
        return;
    }
    inUpdates(table, [&] { table.insertRowsAtIndexPaths({*indexPath}, animation); });
}

// Earlier insertions count for later paths: once a section has grown from 2 rows to 3, row 3 is
// accepted.
void zv_insertRowsAtIndexPaths(kit::TableView& table, const std::vector<kit::IndexPath>& indexPaths,
                               RowAnimation animation) {
    for (const auto& indexPath : indexPaths) zv_insertSingleRowAtIndexPath(table, indexPath, animation);
}

void zv_insertSingleSection(kit::TableView& table, long section, RowAnimation animation) {
    if (section < 0 || section >= table.numberOfSections()) {
        kit::Log::line(kit::format(" section 越界 : %ld", section));
        return;
    }
    inUpdates(table, [&] { table.insertSections({section}, animation); });
}

// Sections are tried in list order, and a refused one does not end the loop.
void zv_insertSections(kit::TableView& table, const std::vector<long>& sections, RowAnimation animation) {
    for (const long section : sections) zv_insertSingleSection(table, section, animation);
}

}  // namespace ZVAddition
