#pragma once

#include "foundation/ui/ZVBaseView.h"
#include "platform/core/Json.h"
#include "services/KWFormViewDataSource.h"
#include "services/KWFormViewDelegate.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class KWFormView;

// The price table of the price query: a header row ("产品", "价格", "平均点击量") over a grid of
// the reply rows with alternating heights and tints, and dashed guide lines drawn on the view
// itself, under the header and the grid, showing through the clear cells. Every new set of rows
// rebuilds the whole table. Sizes are fractions of the main screen (SW x SH). Main thread only.
class ZVPriceFormView : public ZVBaseView, public KWFormViewDataSource, public KWFormViewDelegate {
public:
    static constexpr const char* kFontName = "FZLanTingHei-L-GBK";
    static constexpr const char* kMissingValue = "/";
    static constexpr double kColumnFraction = 0.304;
    static constexpr double kLineWidth = 0.5;

    static std::shared_ptr<ZVPriceFormView> create();

    // Keeps the rows (a JSON array of objects), removes every subview and builds the table anew.
    void setPriceDatas(kit::Json rows);
    const kit::Json& priceDatas() const { return priceDatas_; }
    // The row keys in column order.
    static const std::array<std::string, 3>& priceType();

    const std::shared_ptr<kit::View>& formHeader() const { return formHeader_; }
    const std::shared_ptr<kit::View>& formBody() const { return formBody_; }
    const std::shared_ptr<KWFormView>& formView() const { return formView_; }
    bool shouldDraw() const { return shouldDraw_; }

    // A cell's text: the row's value under the key; a number as its decimal text; "/" for a value
    // of fewer than two characters and for anything that is not a text or a number.
    static std::string cellText(const kit::Json& row, const std::string& key);
    // The heights of the grid rows: the even rows 38/667 SH, the odd ones 2/23 SH.
    static double rowHeight(long row);
    // The height of the body that holds a grid of `rows` rows.
    static double bodyHeight(long rows);
    // The y of each horizontal dashed line; none for fewer than two rows.
    static std::vector<double> horizontalDashYs(long rows);

    // The grid's data source.
    long numberOfRowsInFormView(KWFormView& formView) override;
    long numberofColumnsInFormView(KWFormView& formView) override;
    double formViewWidthForColumn(KWFormView& formView, long column) override;
    std::string formViewTextForColumnInRow(KWFormView& formView, long column, long row) override;
    std::optional<double> formViewHeightForRow(KWFormView& formView, long row) override;
    std::optional<kit::Color> formViewColorOfColumnInRow(KWFormView& formView, long column, long row) override;
    std::optional<kit::Color> formViewContentColorOfColumnInRow(KWFormView& formView, long column, long row) override;
    std::optional<kit::Color> formViewBorderColor(KWFormView& formView) override;
    std::optional<kit::Font> formViewFontOfContent(KWFormView& formView) override;

    void draw(kit::GraphicsContext& context, const kit::Rect& rect) override;

private:
    void createForm();
    void createFormHear();
    void createFormBody();
    void drawDashLine();
    long rowCount() const;

    kit::Json priceDatas_ = kit::Json::array();
    std::shared_ptr<kit::View> formHeader_;
    std::shared_ptr<kit::View> formBody_;
    std::shared_ptr<KWFormView> formView_;
    bool shouldDraw_ = false;
};
