#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewHeaderFooterView.h"

#include <memory>
#include <string>

// The base of the client's table header and footer views: the reuse identifier is the class's
// kClassName followed by "HeaderFooterID". Main thread only.
class ZVBaseTableHeaderFooterView : public kit::TableViewHeaderFooterView {
public:
    static constexpr const char* kClassName = "ZVBaseTableHeaderFooterView";

    using kit::TableViewHeaderFooterView::TableViewHeaderFooterView;

    template <class View>
    static std::string headerFooterIdentifier() {
        std::string identifier = View::kClassName;  // appended: GCC 12 misreads the chained form
        identifier += "HeaderFooterID";
        return identifier;
    }

    // With a table: registers View (every call) and dequeues one, made new when none is free.
    // Without one: a fresh, unregistered view.
    template <class View = ZVBaseTableHeaderFooterView>
    static std::shared_ptr<View> headerFooterViewWithTableView(kit::TableView* tableView) {
        if (!tableView) return std::make_shared<View>();
        const std::string identifier = headerFooterIdentifier<View>();
        tableView->registerHeaderFooterClass<View>(identifier);
        if (auto reused = std::dynamic_pointer_cast<View>(tableView->dequeueReusableHeaderFooterView(identifier))) {
            return reused;
        }
        return std::make_shared<View>(identifier);
    }
};
