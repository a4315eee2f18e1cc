#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Point.h"
#include "services/KWFormViewDataSource.h"
#include "services/KWFormViewDelegate.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class Button;
}  // namespace kit

// Data source and delegate of a grid filled from plain rows of texts. Each cell of a row may name
// an action; a cell named kNoAction is not tappable, any other calls the target's action of that
// name with the cell. Rows may have their own text and background colours; a row without them
// keeps the grid's defaults. The grid keeps its builder alive (KWFormView::builder); the builder
// refers to its grid without keeping it. Made with make(); main thread only.
class KWFormViewQuickBuilder : public KWFormViewDataSource,
                               public KWFormViewDelegate,
                               public std::enable_shared_from_this<KWFormViewQuickBuilder> {
public:
    static constexpr const char* kNoAction = "no_action";

    // The actions a target answers, by name.
    using ActionTarget = std::map<std::string, std::function<void(kit::Button& cell)>>;

    static std::shared_ptr<KWFormViewQuickBuilder> make();

    // The grid, made on first use with the builder as its data source and delegate.
    std::shared_ptr<KWFormView> formView();
    // Keeps the column widths, moves the grid by the point and returns it.
    std::shared_ptr<KWFormView> startCreatWithWidths(std::vector<double> widths, kit::Point startPoint);
    // Appends a row of texts with an action name per cell, or with none.
    void addRecord(std::vector<std::string> texts, std::vector<std::string> selNames);
    void addRecord(std::vector<std::string> texts);
    // The row's colours, rows before it without any of their own.
    void setTextColorBackgroundColorForRow(const kit::Color& textColor, const kit::Color& backgroundColor, long row);
    void setActionTarget(ActionTarget target) { target_ = std::move(target); }
    void setBorderColor(std::optional<kit::Color> color) { borderColor_ = color; }
    // The title the grid shows in that cell; empty when there is no such cell.
    std::string valueAtcolumnInRow(long column, long row);

    long numberOfRowsInFormView(KWFormView& formView) override;
    long numberofColumnsInFormView(KWFormView& formView) override;
    double formViewWidthForColumn(KWFormView& formView, long column) override;
    std::string formViewTextForColumnInRow(KWFormView& formView, long column, long row) override;
    std::optional<kit::Color> formViewColorOfColumnInRow(KWFormView& formView, long column, long row) override;
    std::optional<kit::Color> formViewContentColorOfColumnInRow(KWFormView& formView, long column, long row) override;
    std::optional<kit::Color> formViewBorderColor(KWFormView& formView) override;
    bool formViewAddActionForColumnInRow(KWFormView& formView, long column, long row) override;
    void formViewDidSelectColumnInRow(KWFormView& formView, long column, long row) override;

private:
    KWFormViewQuickBuilder() = default;

    // The action name of a cell; kNoAction when there is none.
    std::string actionAt(long column, long row) const;

    std::weak_ptr<KWFormView> formView_;
    std::optional<kit::Color> borderColor_;
    std::vector<std::vector<std::string>> records_;
    std::vector<std::vector<std::string>> actions_;
    // Nothing for a row without colours of its own.
    std::vector<std::optional<kit::Color>> bgColors_;
    std::vector<std::optional<kit::Color>> textColors_;
    std::vector<double> widths_;
    ActionTarget target_;
};
