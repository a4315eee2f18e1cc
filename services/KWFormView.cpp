/*
 * Turns a data source's answers into a grid of buttons, and a tap on one of them back into a
 * column and row for the delegate. Placement into a superview starts the build: old cells go, new
 * ones are sized, coloured and titled from the source, and the grid then takes the size they add
 * up to. A cell's tag is what ties the button to its position, so building, lookup and tap
 * handling all depend on one tag formula. Changes in the source show up only at the next
 * placement.
 */
#include "services/KWFormView.h"

#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/UIImage+Alpha.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/layers/Layer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "services/KWFormViewQuickBuilder.h"

void KWFormView::setDataSource(std::weak_ptr<KWFormViewDataSource> dataSource) {
    // The cast has to read the pointer before the next line moves it away. A source of another
    // kind leaves builder_ null, which also lets go of an earlier builder.
    builder_ = std::dynamic_pointer_cast<KWFormViewQuickBuilder>(dataSource.lock());
    dataSource_ = std::move(dataSource);
}

kit::Button* KWFormView::itemAtColumn(long column, long row) {
    return dynamic_cast<kit::Button*>(viewWithTag(tagFor(column, row)));
}

void KWFormView::itemClicked(kit::Button& cell) {
    const auto delegate = delegate_.lock();
    if (!delegate) return;
    // Undoes tagFor(): tag 10203 less 10000 is 203, integer division by 100 gives row 2, and the
    // remaining 3 is the column.
    const long row = (cell.tag() - kBaseTag) / kRowTagStep;
    const long column = cell.tag() - kBaseTag - kRowTagStep * row;
    delegate->formViewDidSelectColumnInRow(*this, column, row);
}

kit::Color KWFormView::colorWithHexString(std::string_view text) { return ZV::colorWithHexString(text); }

void KWFormView::willMoveToSuperview(kit::View* newSuperview) {
    kit::View::willMoveToSuperview(newSuperview);
    // A null superview means the grid is being taken out; its cells then stay as they are until
    // the next placement.
    if (newSuperview) build();
}

kit::Color KWFormView::defaultBackground(long row) {
    if (row == 0) return colorWithHexString("dce6f3");
    return colorWithHexString(row % 2 == 1 ? "f7fbff" : "f0f7fe");
}

std::shared_ptr<kit::Button> KWFormView::makeCell(KWFormViewDataSource& source, long column, long row,
                                                  const kit::Rect& frame, kit::Color& borderColor) {
    auto cell = std::make_shared<kit::Button>(kit::ButtonType::Custom, frame);
    cell->setTitleEdgeInsets({5, 0, 0, 0});
    cell->titleLabel().setNumberOfLines(0);
    cell->titleLabel().setTextAlignment(kit::TextAlignment::Center);

    const kit::Color background = source.formViewColorOfColumnInRow(*this, column, row).value_or(defaultBackground(row));
    const kit::ImagePtr image = Alpha::imageFromColor(background);
    cell->setBackgroundImage(image, kit::ControlState::Normal);
    cell->setBackgroundImage(Alpha::imageByApplyingAlpha(image, kHighlightAlpha), kit::ControlState::Highlighted);

    // Handed back through the parameter because build() gives the footer and the outer frame the
    // border colour of the last cell.
    borderColor = source.formViewBorderColor(*this).value_or(kit::Color::withWhite(0.9));
    cell->layer().setBorderColor(borderColor);

    const bool tappable = source.formViewAddActionForColumnInRow(*this, column, row);
    const kit::Color fallbackText =
        tappable ? colorWithHexString("3e98b5") : kit::Color{75 / 255.0, 55 / 255.0, 39 / 255.0, 1};
    const kit::Color textColor = source.formViewContentColorOfColumnInRow(*this, column, row).value_or(fallbackText);
    cell->setTitleColor(textColor, kit::ControlState::Normal);
    // The pressed state scales the text's own alpha: a colour with alpha 0.5 is drawn at 0.2.
    cell->setTitleColor(textColor.withAlpha(textColor.a * kHighlightAlpha), kit::ControlState::Highlighted);

    const std::string title = source.formViewTextForColumnInRow(*this, column, row);
    cell->setTitle(title, kit::ControlState::Normal);
    const kit::Font font = source.formViewFontOfContent(*this).value_or(kit::Font::systemFont(kDefaultFontSize));
    cell->titleLabel().setFont(font);

    const double textWidth = kit::TextMeasurer::boundingSize(title, font, {0, 0}).width;
    const double width = frame.size.width;
    // The text is pushed to one side by insetting the other by the space left over: with width
    // 100, margin 5 and a text 40 wide, the left mode insets the right side by 55. Both modes also
    // replace the top inset of 5 set above, which centred cells keep.
    if (mode_ == kModeLeft) {
        cell->setTitleEdgeInsets({0, margin_, 0, width - margin_ - textWidth});
    } else if (mode_ == kModeRight) {
        cell->setTitleEdgeInsets({0, width - margin_ - textWidth, 0, margin_});
    }

    cell->layer().setBorderWidth(kCellBorderWidth);
    cell->setTag(tagFor(column, row));
    if (tappable) {
        // The grid owns its cells, so an owning capture here would form a cycle and keep both
        // alive. shared_from_this() needs the grid to be held by a shared_ptr when it is built.
        const std::weak_ptr<KWFormView> weakSelf = std::static_pointer_cast<KWFormView>(shared_from_this());
        cell->addTarget(
            [weakSelf](kit::Control& sender) {
                if (const auto self = weakSelf.lock()) {
                    self->itemClicked(static_cast<kit::Button&>(sender));
                }
            },
            kit::ControlEvents::TouchUpInside);
    } else {
        cell->setUserInteractionEnabled(false);
    }
    return cell;
}

void KWFormView::build() {
    // Earlier cells have to leave first: they carry the same tags as their successors, and a
    // lookup could otherwise find an old button. If the source is gone, the grid ends up empty
    // with its frame unchanged.
    for (const auto& view : builtViews_) view->removeFromSuperview();
    builtViews_.clear();
    const auto source = dataSource_.lock();
    if (!source) return;

    const long rows = source->numberOfRowsInFormView(*this);
    const long columns = source->numberofColumnsInFormView(*this);
    double y = 0;
    double x = 0;
    // Stays empty when no cell is made; the footer then keeps its own border colour and the grid's
    // border is clear.
    std::optional<kit::Color> lastBorder;
    for (long row = 0; row < rows; ++row) {
        const double height = source->formViewHeightForRow(*this, row).value_or(kDefaultRowHeight);
        x = 0;
        for (long column = 0; column < columns; ++column) {
            const double width = source->formViewWidthForColumn(*this, column);
            kit::Color border;
            auto cell = makeCell(*source, column, row, {x, y, width, height}, border);
            lastBorder = border;
            addSubview(cell);
            builtViews_.push_back(std::move(cell));
            x += width;
        }
        y += height;
    }
    // The origin is kept and only the size replaced: rows 20 and 30 high with columns 50 and 70
    // wide give 120 by 50.
    kit::Rect grid = frame();
    grid.size = {rows > 0 ? x : 0, y};
    setFrame(grid);

    if (auto footer = source->formViewViewForFooter(*this)) {
        footer->layer().setBorderWidth(kCellBorderWidth);
        if (lastBorder) footer->layer().setBorderColor(*lastBorder);
        // The footer keeps its own height, takes the grid's width and starts where the rows end,
        // so this must come before the height is extended. With rows ending at 50 and a footer 30
        // high, the grid grows to 80.
        footer->setFrame({0, grid.size.height, grid.size.width, footer->frame().size.height});
        addSubview(footer);
        builtViews_.push_back(footer);
        grid.size.height += footer->frame().size.height;
        setFrame(grid);
    }

    layer().setBorderColor(lastBorder.value_or(kit::Color::clear()));
    layer().setBorderWidth(kGridBorderWidth);
}
