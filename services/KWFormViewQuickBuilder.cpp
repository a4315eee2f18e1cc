/*
 * Collects column widths, rows of text, action names and row colours, answers the grid's questions
 * from them and runs the named action on a tap. The grid holds the builder strongly while the
 * builder only watches the grid, so whoever wants the table must keep the grid. Texts and colours
 * are read during the grid's build, so they have to be in place before it enters a superview.
 */
#include "services/KWFormViewQuickBuilder.h"

#include "platform/ui/Button.h"
#include "services/KWFormView.h"

namespace {

template <typename Value>
const Value* quickBuilderAt(const std::vector<Value>& values, long index) {
    return index >= 0 && static_cast<std::size_t>(index) < values.size() ? &values[static_cast<std::size_t>(index)]
                                                                         : nullptr;
}

}  // namespace

std::shared_ptr<KWFormViewQuickBuilder> KWFormViewQuickBuilder::make() {
    return std::shared_ptr<KWFormViewQuickBuilder>(new KWFormViewQuickBuilder());
}

std::shared_ptr<KWFormView> KWFormViewQuickBuilder::formView() {
    // The same grid is returned as long as somebody holds it; after that a fresh one is made, with
    // this builder as both data source and delegate.
    if (auto grid = formView_.lock()) return grid;
    auto grid = std::make_shared<KWFormView>();
    grid->setDataSource(shared_from_this());
    grid->setDelegate(shared_from_this());
    formView_ = grid;
    return grid;
}

std::shared_ptr<KWFormView> KWFormViewQuickBuilder::startCreatWithWidths(std::vector<double> widths,
                                                                        kit::Point startPoint) {
    widths_ = std::move(widths);
    auto grid = formView();
    kit::Rect frame = grid->frame();
    // The start point is added to the current origin, so passing (10, 20) twice for the same grid
    // moves it by 20 and 40 in total.
    frame.origin.x += startPoint.x;
    frame.origin.y += startPoint.y;
    grid->setFrame(frame);
    return grid;
}

void KWFormViewQuickBuilder::addRecord(std::vector<std::string> texts, std::vector<std::string> selNames) {
    // Each call adds one entry to both lists, so a row has the same index in each. The names may
    // be fewer than the texts: actionAt() answers kNoAction for the missing columns.
    records_.push_back(std::move(texts));
    actions_.push_back(std::move(selNames));
}

void KWFormViewQuickBuilder::addRecord(std::vector<std::string> texts) {
    // The size has to be taken before texts is moved from.
    std::vector<std::string> names(texts.size(), kNoAction);
    addRecord(std::move(texts), std::move(names));
}

void KWFormViewQuickBuilder::setTextColorBackgroundColorForRow(const kit::Color& textColor,
                                                               const kit::Color& backgroundColor, long row) {
    if (row < 0) return;
    const auto index = static_cast<std::size_t>(row);
    // A row can be coloured before its record exists: row 3 on empty lists grows them to four
    // entries, and rows 0 to 2 stay without a colour, which leaves them the grid's defaults.
    if (textColors_.size() <= index) textColors_.resize(index + 1);
    if (bgColors_.size() <= index) bgColors_.resize(index + 1);
    textColors_[index] = textColor;
    bgColors_[index] = backgroundColor;
}

std::string KWFormViewQuickBuilder::valueAtcolumnInRow(long column, long row) {
    const auto grid = formView_.lock();
    // Reads the title off the built button and not the record, so the result is empty until the
    // grid is built.
    const kit::Button* cell = grid ? grid->itemAtColumn(column, row) : nullptr;
    return cell ? cell->titleForState(kit::ControlState::Normal).value_or(std::string()) : std::string();
}

std::string KWFormViewQuickBuilder::actionAt(long column, long row) const {
    const auto* names = quickBuilderAt(actions_, row);
    const auto* name = names ? quickBuilderAt(*names, column) : nullptr;
    return name ? *name : std::string(kNoAction);
}

long KWFormViewQuickBuilder::numberOfRowsInFormView(KWFormView&) { return static_cast<long>(records_.size()); }

long KWFormViewQuickBuilder::numberofColumnsInFormView(KWFormView&) {
    // The first record fixes the column count: a longer one later loses its extra texts, a shorter
    // one gets empty cells.
    return records_.empty() ? 0 : static_cast<long>(records_.front().size());
}

double KWFormViewQuickBuilder::formViewWidthForColumn(KWFormView&, long column) {
    const double* width = quickBuilderAt(widths_, column);
    // Rounded to float precision, so 0.1 comes out as about 0.1000000015; a column without a width
    // gets 0.
    return width ? static_cast<double>(static_cast<float>(*width)) : 0;
}

std::string KWFormViewQuickBuilder::formViewTextForColumnInRow(KWFormView&, long column, long row) {
    const auto* texts = quickBuilderAt(records_, row);
    const auto* text = texts ? quickBuilderAt(*texts, column) : nullptr;
    return text ? *text : std::string();
}

std::optional<kit::Color> KWFormViewQuickBuilder::formViewColorOfColumnInRow(KWFormView&, long, long row) {
    const auto* color = quickBuilderAt(bgColors_, row);
    // No colour results both for a row past the end of the list and for one skipped over when a
    // later row was coloured.
    return color ? *color : std::nullopt;
}

std::optional<kit::Color> KWFormViewQuickBuilder::formViewContentColorOfColumnInRow(KWFormView&, long, long row) {
    const auto* color = quickBuilderAt(textColors_, row);
    return color ? *color : std::nullopt;
}

std::optional<kit::Color> KWFormViewQuickBuilder::formViewBorderColor(KWFormView&) { return borderColor_; }

bool KWFormViewQuickBuilder::formViewAddActionForColumnInRow(KWFormView&, long column, long row) {
    // The name alone makes a cell tappable; whether target_ has an action for it is checked only
    // when the tap arrives, and a tap without one does nothing.
    return actionAt(column, row) != kNoAction;
}

void KWFormViewQuickBuilder::formViewDidSelectColumnInRow(KWFormView& formView, long column, long row) {
    const std::string name = actionAt(column, row);
    if (name == kNoAction) return;
    const auto action = target_.find(name);
    kit::Button* cell = formView.itemAtColumn(column, row);
    if (action != target_.end() && action->second && cell) action->second(*cell);
}
