#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {

class TableView;
class TableViewCell;
class View;

// How a table looks and what it tells. Heights that are not given (nothing) come from the
// table's rowHeight, sectionHeaderHeight and sectionFooterHeight; a height of 0 is kept as 0.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<double> tableViewHeightForHeaderInSection(TableView&, long /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<double> tableViewHeightForFooterInSection(TableView&, long /*section*/) {
        return std::nullopt;
    }
    // A custom header or footer view (null: the title, if any, in a standard one).
    virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView&, long /*section*/) { return nullptr; }
    virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView&, long /*section*/) { return nullptr; }
    virtual void tableViewWillDisplayCellForRowAtIndexPath(TableView&, TableViewCell&, const IndexPath&) {}
    virtual void tableViewWillDisplayHeaderViewForSection(TableView&, View&, long /*section*/) {}
    virtual void tableViewWillDisplayFooterViewForSection(TableView&, View&, long /*section*/) {}
    // A touch selected or deselected a row (selection from code is not told).
    virtual void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
    // The delete button's title; "Delete" when not given.
    virtual std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView&,
                                                                                               const IndexPath&) {
        return std::nullopt;
    }
};

}  // namespace kit
