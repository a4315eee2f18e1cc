#pragma once

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"
#include "services/KWFormViewDataSource.h"
#include "services/KWFormViewDelegate.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kit {
class Button;
}  // namespace kit

class KWFormViewQuickBuilder;

// A table drawn as a grid of buttons, one per cell, laid out row by row from the answers of its
// data source when the grid is placed into a superview. A cell's tag is 10000 + 100 x row +
// column, so a grid holds at most 100 columns. Tappable cells report their taps to the delegate;
// the others take no touches. Main thread only.
class KWFormView : public kit::View {
public:
    static constexpr long kBaseTag = 10000;
    static constexpr long kRowTagStep = 100;
    static constexpr double kDefaultRowHeight = 20;
    static constexpr double kDefaultFontSize = 12;
    static constexpr double kCellBorderWidth = 0.5;
    static constexpr double kGridBorderWidth = 1;
    static constexpr double kHighlightAlpha = 0.4;
    static constexpr std::int64_t kModeLeft = 1;
    static constexpr std::int64_t kModeRight = 2;

    KWFormView() = default;
    explicit KWFormView(const kit::Rect& frame) : kit::View(frame) {}

    std::shared_ptr<KWFormViewDataSource> dataSource() const { return dataSource_.lock(); }
    // A quick builder as data source is also kept as `builder`, so that it lives as long as its grid.
    void setDataSource(std::weak_ptr<KWFormViewDataSource> dataSource);
    const std::shared_ptr<KWFormViewQuickBuilder>& builder() const { return builder_; }
    std::shared_ptr<KWFormViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KWFormViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Text placement in a cell: kModeLeft, kModeRight, anything else centred; the margin is the
    // distance of the text from the cell edge in the first two. Set before the grid is built.
    std::int64_t mode() const { return mode_; }
    double margin() const { return margin_; }
    void setMode(std::int64_t mode, double margin) {
        mode_ = mode;
        margin_ = margin;
    }
    void setMargin(double margin) { margin_ = margin; }

    // Kept for the owner; the grid draws the same either way.
    bool thickBorder() const { return thickBorder_; }
    void setThickBorder(bool thickBorder) { thickBorder_ = thickBorder; }

    // The cell button of that column and row, or null.
    kit::Button* itemAtColumn(long column, long row);
    // The tag of the cell of that column and row.
    static long tagFor(long column, long row) { return kBaseTag + kRowTagStep * row + column; }

    // The tap action of tappable cells: tells the delegate the cell's column and row.
    void itemClicked(kit::Button& cell);

    // The grid's hex parser: six hex digits after blanks, an optional "0X" and "#"; otherwise clear.
    static kit::Color colorWithHexString(std::string_view text);

protected:
    // Builds the cells when the grid goes into a superview, in place of any earlier ones.
    void willMoveToSuperview(kit::View* newSuperview) override;

private:
    void build();
    std::shared_ptr<kit::Button> makeCell(KWFormViewDataSource& source, long column, long row, const kit::Rect& frame,
                                          kit::Color& borderColor);
    static kit::Color defaultBackground(long row);

    std::weak_ptr<KWFormViewDataSource> dataSource_;
    std::shared_ptr<KWFormViewQuickBuilder> builder_;
    std::weak_ptr<KWFormViewDelegate> delegate_;
    std::int64_t mode_ = 0;
    double margin_ = 0;
    bool thickBorder_ = false;
    std::vector<std::shared_ptr<kit::View>> builtViews_;
};
