#pragma once

#include "foundation/state/ZVParamModel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The base of the client's table cells. A cell class names itself with a static kClassName (each
// subclass declares its own); its reuse identifier is that name followed by "CellID", and
// cellWithTableView registers the class under it and dequeues a cell. Main thread only.
class ZVBaseTableViewCell : public kit::TableViewCell {
public:
    static constexpr const char* kClassName = "ZVBaseTableViewCell";

    using kit::TableViewCell::TableViewCell;

    template <class Cell>
    static std::string cellIdentifier() {
        std::string identifier = Cell::kClassName;  // appended: GCC 12 misreads the chained form
        identifier += "CellID";
        return identifier;
    }

    // With a table: registers Cell (every call) and dequeues one, made new when none is free.
    // Without one: a fresh, unregistered cell.
    template <class Cell = ZVBaseTableViewCell>
    static std::shared_ptr<Cell> cellWithTableView(kit::TableView* tableView) {
        if (!tableView) return std::make_shared<Cell>();
        const std::string identifier = cellIdentifier<Cell>();
        tableView->registerCellClass<Cell>(identifier);
        if (auto reused = std::dynamic_pointer_cast<Cell>(tableView->dequeueReusableCell(identifier))) return reused;
        return std::make_shared<Cell>(kit::TableViewCellStyle::Default, identifier);
    }

    const std::shared_ptr<ZVParamModel>& param();
    void setParam(std::shared_ptr<ZVParamModel> param) { param_ = std::move(param); }

private:
    std::shared_ptr<ZVParamModel> param_;
};
