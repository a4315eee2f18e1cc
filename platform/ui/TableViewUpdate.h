#pragma once

#include "platform/ui/IndexPath.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kit {

// How rows come and go in an update, with the platform's values. The table fades rows in and out
// for every kind but None.
enum class TableViewRowAnimation { Fade = 0, Right = 1, Left = 2, Top = 3, Bottom = 4, None = 5, Middle = 6, Automatic = 100 };

// The changes of one batch update of a table and how they map the rows before it to the rows
// after it, by the platform's rules: deletions and reloads name rows and sections as they were
// before the update, insertions as they are after it, whatever the order of the calls. A
// reloaded row keeps its place but gets a new cell; a reloaded section gets new rows, any number.
class TableViewUpdate {
public:
    struct Mapping {
        // Old section → new section, −1 when deleted.
        std::vector<long> sections;
        // Old section → new section whose header and footer views stay, −1 when they are made
        // again (the section deleted or reloaded).
        std::vector<long> supplementary;
        // Old section → old row → new row, −1 when its cell goes (deleted or reloaded, or its
        // section deleted or reloaded).
        std::vector<std::vector<long>> rows;
        // Rows that leave (old index paths) and rows that arrive (new ones), with their animation.
        std::map<IndexPath, TableViewRowAnimation> disappearing;
        std::map<IndexPath, TableViewRowAnimation> appearing;

        // The new place of an old row, or nothing when it goes.
        std::optional<IndexPath> map(const IndexPath& old) const;
    };

    void insertSections(const std::vector<long>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<long>& sections, TableViewRowAnimation animation);
    void reloadSections(const std::vector<long>& sections, TableViewRowAnimation animation);
    void insertRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation);
    void deleteRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation);
    void reloadRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation);

    bool empty() const;
    void clear();

    // The mapping from the row counts per section before the update to those after it; nothing
    // (and the reason in `error`) when the changes name rows or sections that do not exist, name
    // one twice, or do not account for the new counts.
    std::optional<Mapping> resolve(const std::vector<long>& oldRows, const std::vector<long>& newRows,
                                   std::string& error) const;

private:
    using SectionChanges = std::vector<std::pair<long, TableViewRowAnimation>>;
    using RowChanges = std::vector<std::pair<IndexPath, TableViewRowAnimation>>;

    SectionChanges insertedSections_;
    SectionChanges deletedSections_;
    SectionChanges reloadedSections_;
    RowChanges insertedRows_;
    RowChanges deletedRows_;
    RowChanges reloadedRows_;
};

}  // namespace kit
