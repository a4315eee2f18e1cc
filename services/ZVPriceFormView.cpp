/*
 * Shows price rows as a three-column table whose guide lines are dashes drawn by the view itself.
 * setPriceDatas stores the rows, clears the view and builds header, body and grid in that order,
 * since the body takes its width and position from the header. The grid then asks this object, as
 * its data source and delegate, for texts, sizes and colours, while draw() adds the dashes behind
 * it. Row heights, body height and dash positions are separate formulas over the screen size and
 * must be changed together.
 */
#include "services/ZVPriceFormView.h"

#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/UIFont+ZV.h"
#include "platform/core/Text.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/layers/Layer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "services/KWFormView.h"

#include <cmath>

namespace {

kit::Size priceFormScreen() { return kit::Screen::mainScreen().bounds().size; }

// 38 points on a screen 667 high; the tall row below is 58 there, so a pair of rows takes 96.
double priceFormShortRow() { return 38.0 / 667 * priceFormScreen().height; }

double priceFormTallRow() { return 2.0 / 23 * priceFormScreen().height; }

double priceFormColumnWidth() { return ZVPriceFormView::kColumnFraction * priceFormScreen().width; }

// Falls back to the system font of the same size when the named font is not available.
kit::Font priceFormFont(double size) { return ZV::appLantingThinBlack(size).value_or(kit::Font::systemFont(size)); }

}  // namespace

std::shared_ptr<ZVPriceFormView> ZVPriceFormView::create() { return std::make_shared<ZVPriceFormView>(); }

const std::array<std::string, 3>& ZVPriceFormView::priceType() {
    // The order must match the header titles in createFormHear, and the count the three columns
    // assumed there and in the column check.
    static const std::array<std::string, 3> keys{"desc", "priceDesc", "pvDesc"};
    return keys;
}

void ZVPriceFormView::setPriceDatas(kit::Json rows) {
    // Anything but an array becomes an empty table, so later code can count and index the rows
    // without checking the type again.
    priceDatas_ = rows.is_array() ? std::move(rows) : kit::Json::array();
    while (!subviews().empty()) {
        // Takes the last subview afresh on each pass, because removing one changes the list; the
        // local copy keeps the view alive during its removal.
        const auto last = subviews().back();
        last->removeFromSuperview();
    }
    formHeader_.reset();
    formBody_.reset();
    formView_.reset();
    createForm();
}

void ZVPriceFormView::createForm() {
    createFormHear();
    createFormBody();
    drawDashLine();
}

void ZVPriceFormView::createFormHear() {
    const kit::Size screen = priceFormScreen();
    const double labelHeight = priceFormShortRow();
    const double width = 343.0 / 375 * screen.width;
    const double height = labelHeight + 4.0 / 667 * screen.height;
    formHeader_ = std::make_shared<kit::View>(kit::Rect{0, 0, width, height});
    addSubview(formHeader_);

    static const char* const kTitles[] = {"产品", "价格", "平均点击量"};
    for (int i = 0; i < 3; ++i) {
        // The extra 1/375 of the screen width leaves a narrow gap between the titles: at 375
        // points the columns are 114 wide and start at 0, 115 and 230.
        const double x = i * (kColumnFraction * screen.width + screen.width / 375);
        auto label = std::make_shared<kit::Label>(kit::Rect{x, 0, priceFormColumnWidth(), labelHeight});
        label->setBackgroundColor(ZV::colorWithHexString("#E5F2FF"));
        label->setFont(priceFormFont(16));
        label->setTextColor(ZV::colorWithHexString("#1865a3"));
        label->setText(kTitles[i]);
        label->setTextAlignment(kit::TextAlignment::Center);
        formHeader_->addSubview(label);
    }
    auto line = std::make_shared<kit::View>(kit::Rect{0, height - 1, width, 1});
    line->setBackgroundColor(kit::Color::black());
    formHeader_->addSubview(line);
}

void ZVPriceFormView::createFormBody() {
    const kit::Rect header = formHeader_->frame();
    // On a 667-point screen the header is 38 + 4 = 42 high and the body starts at 47.
    // horizontalDashYs relies on this position.
    const double top = header.size.height + 5.0 / 667 * priceFormScreen().height;
    const long rows = rowCount();
    const double height = bodyHeight(rows);
    formBody_ = std::make_shared<kit::View>(kit::Rect{0, top, header.size.width, height});
    addSubview(formBody_);

    formView_ = std::make_shared<KWFormView>(kit::Rect{0, 0, header.size.width, 0});
    // shared_from_this needs a shared_ptr that already owns the view, so rows may be set only on a
    // view made through create() or make_shared, and not from a constructor.
    const auto self = std::static_pointer_cast<ZVPriceFormView>(shared_from_this());
    formView_->setDataSource(std::static_pointer_cast<KWFormViewDataSource>(self));
    formView_->setDelegate(std::static_pointer_cast<KWFormViewDelegate>(self));
    formView_->setThickBorder(true);
    formBody_->addSubview(formView_);
    // Reads the frame back and changes only the height, which keeps the grid's position and width.
    kit::Rect grid = formView_->frame();
    grid.size.height = height;
    formView_->setFrame(grid);

    auto line = std::make_shared<kit::Layer>();
    // Closes the table 5 points below the grid, outside the body's own height.
    line->setFrame({0, height + 5, grid.size.width, 1});
    line->setBackgroundColor(ZV::colorWithHexString("#202020"));
    formBody_->layer().addSublayer(line);
}

void ZVPriceFormView::drawDashLine() {
    // Until the first call of setPriceDatas this flag is false and draw() leaves out the dashes.
    shouldDraw_ = true;
    setNeedsDisplay();
}

long ZVPriceFormView::rowCount() const { return static_cast<long>(priceDatas_.size()); }

std::string ZVPriceFormView::cellText(const kit::Json& row, const std::string& key) {
    if (!row.is_object()) return kMissingValue;
    const auto it = row.find(key);
    if (it == row.end()) return kMissingValue;
    std::string text;
    if (it->is_string()) {
        text = it->get<std::string>();
    } else if (it->is_number_integer()) {
        text = it->dump();
    } else if (it->is_number()) {
        // Drops trailing zeros, so 12.50 becomes "12.5", and keeps six significant digits.
        text = kit::format("%g", it->get<double>());
    } else {
        return kMissingValue;
    }
    // Counts UTF-16 units, after numbers have become text: the number 7 and a single Chinese
    // character both show as "/", while 12 stays "12".
    return kit::utf16Length(text) < 2 ? std::string(kMissingValue) : text;
}

double ZVPriceFormView::rowHeight(long row) { return row % 2 == 0 ? priceFormShortRow() : priceFormTallRow(); }

double ZVPriceFormView::bodyHeight(long rows) {
    // Full pairs of rows plus a short one for an odd count: three rows at 667 points give 96 + 38
    // = 134. Must agree with the sum of rowHeight over the same rows.
    return (priceFormTallRow() + priceFormShortRow()) * static_cast<double>(rows / 2) +
           static_cast<double>(rows % 2) * priceFormShortRow();
}

std::vector<double> ZVPriceFormView::horizontalDashYs(long rows) {
    std::vector<double> ys;
    const double screenHeight = priceFormScreen().height;
    // In the view's coordinates. At 667 points three rows give 89 and 137, while the tall second
    // row spans 85 to 143, so both lines run inside its clear cells near the edges. Two steps of
    // 48 equal one pair of rows, 96, which keeps later lines in the same place within their tall
    // rows.
    for (long k = 1; k < rows; ++k) ys.push_back(41.0 / 667 * screenHeight + k * 48.0 / 667 * screenHeight);
    return ys;
}

long ZVPriceFormView::numberOfRowsInFormView(KWFormView&) { return rowCount(); }

long ZVPriceFormView::numberofColumnsInFormView(KWFormView&) { return static_cast<long>(priceType().size()); }

double ZVPriceFormView::formViewWidthForColumn(KWFormView&, long) { return priceFormColumnWidth(); }

std::string ZVPriceFormView::formViewTextForColumnInRow(KWFormView&, long column, long row) {
    // Checked before the casts, where a negative index would turn into a huge one.
    if (row < 0 || row >= rowCount() || column < 0 || column >= 3) return kMissingValue;
    return cellText(priceDatas_[static_cast<std::size_t>(row)], priceType()[static_cast<std::size_t>(column)]);
}

std::optional<double> ZVPriceFormView::formViewHeightForRow(KWFormView&, long row) { return rowHeight(row); }

std::optional<kit::Color> ZVPriceFormView::formViewColorOfColumnInRow(KWFormView&, long, long row) {
    // The short rows carry a tint of 70 percent opacity; the tall ones stay clear, or they would
    // cover the dashes drawn on this view.
    return row % 2 == 0 ? ZV::colorWithHexString("#E5F2FF", 0.7) : kit::Color::clear();
}

std::optional<kit::Color> ZVPriceFormView::formViewContentColorOfColumnInRow(KWFormView&, long column, long) {
    return ZV::colorWithHexString(column == 0 ? "#000000" : "#4A4A4A");
}

// The grid's own borders are invisible, which leaves the dashes as the lines between cells.
std::optional<kit::Color> ZVPriceFormView::formViewBorderColor(KWFormView&) { return kit::Color::clear(); }

std::optional<kit::Font> ZVPriceFormView::formViewFontOfContent(KWFormView&) {
    return priceFormFont(priceFormScreen().width == 320 ? 12 : 13);
}

void ZVPriceFormView::draw(kit::GraphicsContext& context, const kit::Rect& rect) {
    ZVBaseView::draw(context, rect);
    if (!shouldDraw_) return;
    // Line width, colour and dash pattern are changed below; the matching restore keeps them from
    // reaching later drawing.
    context.save();
    context.setLineWidth(kLineWidth);
    context.setStrokeColor(ZV::colorWithHexString("#cfcfcf"));
    const double width = bounds().size.width;
    const double horizontalDash[] = {10, 5};
    context.setLineDash(0, horizontalDash);
    for (const double y : horizontalDashYs(rowCount())) {
        kit::Path path;
        path.moveTo({0, y});
        path.lineTo({width, y});
        context.strokePath(path);
    }
    if (formBody_) {
        const double verticalDash[] = {7, 5};
        context.setLineDash(0, verticalDash);
        const kit::Rect body = formBody_->frame();
        // Two lines part three columns, at x = 114 and 228 on a 375-point screen. The body is a
        // direct subview, so its frame can be used here without conversion.
        for (int k = 1; k <= 2; ++k) {
            const double x = k * priceFormColumnWidth();
            kit::Path path;
            path.moveTo({x, body.origin.y});
            path.lineTo({x, body.origin.y + body.size.height});
            context.strokePath(path);
        }
    }
    context.restore();
}
