#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class TableView;

// What a table shows. Counts below 0 count as 0; a missing cell shows as an empty one (and is
// written to the console).
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual long tableViewNumberOfRowsInSection(TableView& tableView, long section) = 0;
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                          const IndexPath& indexPath) = 0;

    virtual long numberOfSectionsInTableView(TableView&) { return 1; }
    virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, long /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<std::string> tableViewTitleForFooterInSection(TableView&, long /*section*/) {
        return std::nullopt;
    }
    // The letters of the section index along the right edge; none by default.
    virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView&) { return {}; }
    // The section a touch on an index title shows; by default the one with the title's position.
    virtual long tableViewSectionForSectionIndexTitleAtIndex(TableView&, const std::string& /*title*/, long index) {
        return index;
    }
    // Whether a swipe may offer to delete the row.
    virtual bool tableViewCanEditRowAtIndexPath(TableView&, const IndexPath&) { return false; }
    // The delete button of a swiped row was tapped.
    virtual void tableViewCommitEditingStyleForRowAtIndexPath(TableView&, TableViewCellEditingStyle,
                                                              const IndexPath&) {}
};

}  // namespace kit
