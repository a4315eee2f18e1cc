/*
 * Collects the changes of one batch update and, in resolve, checks them against the row counts
 * before and after and works out where each old row lands. The six insert, delete and reload
 * methods only append to lists, so a bad change goes unnoticed until resolve, which reads the
 * lists without altering them. resolve settles the sections first, because both the row checks and
 * the row walk need the table from old to new sections. map then answers lookups from the finished
 * Mapping.
 */
#include "platform/ui/TableViewUpdate.h"

#include "platform/core/Text.h"

namespace kit {

// A path outside the tables and a row whose entry is −1 both give nothing. The section entry needs
// no check of its own, since every row of a deleted section is −1 and has already returned.
std::optional<IndexPath> TableViewUpdate::Mapping::map(const IndexPath& old) const {
    if (old.section < 0 || old.section >= static_cast<long>(rows.size())) {
        return std::nullopt;
    }
    const auto& section = rows[static_cast<std::size_t>(old.section)];
    if (old.row < 0 || old.row >= static_cast<long>(section.size())) {
        return std::nullopt;
    }
    const long row = section[static_cast<std::size_t>(old.row)];
    if (row < 0) {
        return std::nullopt;
    }
    return IndexPath{sections[static_cast<std::size_t>(old.section)], row};
}

void TableViewUpdate::insertSections(const std::vector<long>& sections, TableViewRowAnimation animation) {
    for (const long s : sections) insertedSections_.emplace_back(s, animation);
}

void TableViewUpdate::deleteSections(const std::vector<long>& sections, TableViewRowAnimation animation) {
    for (const long s : sections) deletedSections_.emplace_back(s, animation);
}

void TableViewUpdate::reloadSections(const std::vector<long>& sections, TableViewRowAnimation animation) {
    for (const long s : sections) reloadedSections_.emplace_back(s, animation);
}

void TableViewUpdate::insertRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation) {
    for (const IndexPath& p : rows) insertedRows_.emplace_back(p, animation);
}

void TableViewUpdate::deleteRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation) {
    for (const IndexPath& p : rows) deletedRows_.emplace_back(p, animation);
}

void TableViewUpdate::reloadRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation) {
    for (const IndexPath& p : rows) reloadedRows_.emplace_back(p, animation);
}

bool TableViewUpdate::empty() const {
    return insertedSections_.empty() && deletedSections_.empty() && reloadedSections_.empty() &&
           insertedRows_.empty() && deletedRows_.empty() && reloadedRows_.empty();
}

void TableViewUpdate::clear() {
    *this = TableViewUpdate{};
}

std::optional<TableViewUpdate::Mapping> TableViewUpdate::resolve(const std::vector<long>& oldRows,
                                                                 const std::vector<long>& newRows,
                                                                 std::string& error) const {
    const long oldCount = static_cast<long>(oldRows.size());
    const long newCount = static_cast<long>(newRows.size());
    // Lets each check refuse with a single return. The error string is written only here, so a
    // successful resolve leaves it as it was.
    auto fail = [&error](std::string reason) {
        error = std::move(reason);
        return std::nullopt;
    };

    // Sections.
    std::map<long, TableViewRowAnimation> deletedS;
    std::map<long, TableViewRowAnimation> reloadedS;
    std::map<long, TableViewRowAnimation> insertedS;
    for (const auto& [s, animation] : deletedSections_) {
        // emplace reports false for a key already present, so a section named twice fails like one
        // out of range.
        if (s < 0 || s >= oldCount || !deletedS.emplace(s, animation).second) {
            return fail(format("section %ld cannot be deleted (%ld sections)", s, oldCount));
        }
    }
    for (const auto& [s, animation] : reloadedSections_) {
        // The deletions must already be in deletedS here, as a section cannot be both deleted and
        // reloaded.
        if (s < 0 || s >= oldCount || deletedS.contains(s) || !reloadedS.emplace(s, animation).second) {
            return fail(format("section %ld cannot be reloaded (%ld sections)", s, oldCount));
        }
    }
    for (const auto& [s, animation] : insertedSections_) {
        // Insertions count in the table after the update: appending to 3 sections names section 3,
        // valid because newCount is 4.
        if (s < 0 || s >= newCount || !insertedS.emplace(s, animation).second) {
            return fail(format("section %ld cannot be inserted (%ld sections after the update)", s, newCount));
        }
    }
    const long survivingSections = oldCount - static_cast<long>(deletedS.size());
    // With 3 sections, 1 deleted and 2 inserted, newCount must be 4. The equality also keeps
    // nextOld inside the old sections in the walk below, which takes one survivor for each new
    // section not inserted.
    if (survivingSections + static_cast<long>(insertedS.size()) != newCount) {
        return fail(format("%ld sections after the update, %ld expected", newCount,
                           survivingSections + static_cast<long>(insertedS.size())));
    }
    Mapping mapping;
    mapping.sections.assign(static_cast<std::size_t>(oldCount), -1);
    long nextOld = 0;
    // Surviving sections fill the places not inserted, in their old order. With old sections 0, 1
    // and 2, section 1 deleted and one inserted at 0, old 0 becomes 1, old 2 becomes 2 and old 1
    // stays −1.
    for (long n = 0; n < newCount; ++n) {
        if (insertedS.contains(n)) {
            continue;
        }
        while (deletedS.contains(nextOld)) {
            ++nextOld;
        }
        mapping.sections[static_cast<std::size_t>(nextOld++)] = n;
    }
    std::vector<bool> reloadedNew(static_cast<std::size_t>(newCount), false);
    mapping.supplementary = mapping.sections;
    for (const auto& [s, animation] : reloadedS) {
        // Marked by the new number, because row insertions name new sections. The index cannot be
        // −1, as reloading a deleted section was refused above.
        reloadedNew[static_cast<std::size_t>(mapping.sections[static_cast<std::size_t>(s)])] = true;
        mapping.supplementary[static_cast<std::size_t>(s)] = -1;
    }

    // Rows, grouped by section.
    std::map<long, std::map<long, TableViewRowAnimation>> deletedR;
    std::map<long, std::map<long, TableViewRowAnimation>> reloadedR;
    std::map<long, std::map<long, TableViewRowAnimation>> insertedR;
    // A row cannot be changed by itself when its whole section is deleted or reloaded. The
    // section's range is tested before oldRows is indexed with it.
    auto oldRowOk = [&](const IndexPath& p) {
        return p.section >= 0 && p.section < oldCount && !deletedS.contains(p.section) &&
               !reloadedS.contains(p.section) && p.row >= 0 && p.row < oldRows[static_cast<std::size_t>(p.section)];
    };
    for (const auto& [p, animation] : deletedRows_) {
        if (!oldRowOk(p) || !deletedR[p.section].emplace(p.row, animation).second) {
            return fail(format("row %ld of section %ld cannot be deleted", p.row, p.section));
        }
    }
    for (const auto& [p, animation] : reloadedRows_) {
        if (!oldRowOk(p) || deletedR[p.section].contains(p.row) || !reloadedR[p.section].emplace(p.row, animation).second) {
            return fail(format("row %ld of section %ld cannot be reloaded", p.row, p.section));
        }
    }
    for (const auto& [p, animation] : insertedRows_) {
        const bool ok = p.section >= 0 && p.section < newCount && !insertedS.contains(p.section) &&
                        !reloadedNew[static_cast<std::size_t>(p.section)] && p.row >= 0 &&
                        p.row < newRows[static_cast<std::size_t>(p.section)];
        if (!ok || !insertedR[p.section].emplace(p.row, animation).second) {
            return fail(format("row %ld of section %ld cannot be inserted", p.row, p.section));
        }
    }

    mapping.rows.resize(static_cast<std::size_t>(oldCount));
    for (long s = 0; s < oldCount; ++s) {
        const long count = oldRows[static_cast<std::size_t>(s)];
        auto& rows = mapping.rows[static_cast<std::size_t>(s)];
        rows.assign(static_cast<std::size_t>(count), -1);
        if (const auto it = deletedS.find(s); it != deletedS.end()) {
            for (long r = 0; r < count; ++r) mapping.disappearing.emplace(IndexPath{s, r}, it->second);
            continue;
        }
        const long ns = mapping.sections[static_cast<std::size_t>(s)];
        const long newRowCount = newRows[static_cast<std::size_t>(ns)];
        // The old rows leave and the new ones arrive under the section's animation, so the two
        // counts need not match. The entries in rows stay −1.
        if (const auto it = reloadedS.find(s); it != reloadedS.end()) {
            for (long r = 0; r < count; ++r) mapping.disappearing.emplace(IndexPath{s, r}, it->second);
            for (long r = 0; r < newRowCount; ++r) mapping.appearing.emplace(IndexPath{ns, r}, it->second);
            continue;
        }
        const auto& deleted = deletedR[s];
        const auto& reloaded = reloadedR[s];
        const auto& inserted = insertedR[ns];
        // Reloads do not change the count: 5 rows with 2 deleted and 1 inserted must leave 4. As
        // with the sections, this keeps the walk below within the old rows.
        const long expected = count - static_cast<long>(deleted.size()) + static_cast<long>(inserted.size());
        if (expected != newRowCount) {
            return fail(format("section %ld has %ld rows after the update, %ld expected", ns, newRowCount, expected));
        }
        for (const auto& [r, animation] : deleted) {
            mapping.disappearing.emplace(IndexPath{s, r}, animation);
        }
        long old = 0;
        // With 4 rows, row 1 deleted, row 2 reloaded and one inserted at 0, old 0 moves to 1, old
        // 2 leaves and arrives again at 2, and old 3 stays at 3.
        for (long r = 0; r < newRowCount; ++r) {
            if (const auto it = inserted.find(r); it != inserted.end()) {
                mapping.appearing.emplace(IndexPath{ns, r}, it->second);
                continue;
            }
            while (deleted.contains(old)) {
                ++old;
            }
            if (const auto it = reloaded.find(old); it != reloaded.end()) {
                mapping.disappearing.emplace(IndexPath{s, old}, it->second);
                mapping.appearing.emplace(IndexPath{ns, r}, it->second);
            } else {
                rows[static_cast<std::size_t>(old)] = r;
            }
            ++old;
        }
    }
    // Inserted sections have no old section, so the loop above never reaches their rows.
    for (const auto& [s, animation] : insertedS) {
        for (long r = 0; r < newRows[static_cast<std::size_t>(s)]; ++r) {
            mapping.appearing.emplace(IndexPath{s, r}, animation);
        }
    }
    return mapping;
}

}  // namespace kit
