#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {
class View;
}  // namespace kit

class KWFormView;

// What a grid asks its data source while it builds its cells. The four first operations are
// required; an optional one that is not overridden, or that answers nothing, leaves the grid's
// default in place. The column comes before the row, as in the operation names.
class KWFormViewDataSource {
public:
    virtual ~KWFormViewDataSource() = default;

    virtual long numberOfRowsInFormView(KWFormView& formView) = 0;
    virtual long numberofColumnsInFormView(KWFormView& formView) = 0;
    virtual double formViewWidthForColumn(KWFormView& formView, long column) = 0;
    virtual std::string formViewTextForColumnInRow(KWFormView& formView, long column, long row) = 0;

    // 20 by default.
    virtual std::optional<double> formViewHeightForRow(KWFormView&, long /*row*/) { return std::nullopt; }
    // By row by default: "dce6f3" for row 0, "f7fbff" for odd rows, "f0f7fe" for the others.
    virtual std::optional<kit::Color> formViewColorOfColumnInRow(KWFormView&, long /*column*/, long /*row*/) {
        return std::nullopt;
    }
    // "3e98b5" for a tappable cell by default, a dark brown for any other.
    virtual std::optional<kit::Color> formViewContentColorOfColumnInRow(KWFormView&, long /*column*/, long /*row*/) {
        return std::nullopt;
    }
    // White 0.9 by default.
    virtual std::optional<kit::Color> formViewBorderColor(KWFormView&) { return std::nullopt; }
    // Placed under the last row; none by default.
    virtual std::shared_ptr<kit::View> formViewViewForFooter(KWFormView&) { return nullptr; }
    // The system font of 12 by default.
    virtual std::optional<kit::Font> formViewFontOfContent(KWFormView&) { return std::nullopt; }
    // Not tappable by default.
    virtual bool formViewAddActionForColumnInRow(KWFormView&, long /*column*/, long /*row*/) { return false; }
};
