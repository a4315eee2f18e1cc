/*
 * Shows a city, a category or a date as one row of text. The city and category setters also pass
 * the model's depth to setDepth, which recolours the selection background made in the constructor,
 * and work out sub_. prepareForReuse drops the models and clears the text before the cell serves
 * another row.
 */
#include "selection/ZVTopBarCell.h"

#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/UIFont+ZV.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

ZVTopBarCell::ZVTopBarCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
    setBackgroundColor(kit::Color::clear());
    imageView().setImage(kit::ImageCatalog::shared().image("cell_gap"));
    // When the font is unavailable, the label keeps the one it has.
    if (const auto font = ZV::appLantingThinBlack(16)) textLabel().setFont(*font);
    textLabel().setTextColor(ZV::colorWithHexString("#B1D7FE"));
    textLabel().setHighlightedTextColor(ZV::colorWithHexString("#44C0FE"));
    auto selected = std::make_shared<kit::View>();
    selected->setBackgroundColor(ZV::colorWithHexString("#000D18", 0.8));
    setSelectedBackgroundView(std::move(selected));
}

void ZVTopBarCell::setCityModel(std::shared_ptr<ZVCityModel> city) {
    cityModel_ = std::move(city);
    // A null model is stored, but the text, depth and sub_ stay as they were.
    if (!cityModel_) return;
    setDepth(cityModel_->depth);
    // True only above the depth limit and with a non-empty array of children. With cityDepth_ at
    // 2, a city at depth 1 can qualify and one at depth 2 cannot.
    sub_ = cityModel_->depth < cityDepth_ && cityModel_->subcity.is_array() && !cityModel_->subcity.empty();
    textLabel().setText(cityModel_->cityname);
}

void ZVTopBarCell::setCateModel(std::shared_ptr<ZVCateModel> cate) {
    cateModel_ = std::move(cate);
    if (!cateModel_) return;
    setDepth(cateModel_->depth);
    sub_ = cateModel_->depth < cateDepth_ && cateModel_->subcate.is_array() && !cateModel_->subcate.empty();
    textLabel().setText(cateModel_->catename());
}

void ZVTopBarCell::setDateModel(std::shared_ptr<ZVDateModel> date) {
    dateModel_ = std::move(date);
    if (dateModel_) textLabel().setText(dateModel_->datename);
}

void ZVTopBarCell::setDepth(std::int32_t depth) {
    depth_ = depth;
    kit::View* selected = selectedBackgroundView().get();
    if (!selected) return;
    switch (depth) {
        case 0: selected->setBackgroundColor(ZV::colorWithHexString("#0D1F2F", 0.8)); break;
        case 1: selected->setBackgroundColor(ZV::colorWithHexString("#062434", 0.8)); break;
        case 2: selected->setBackgroundColor(kit::Color::clear()); break;
        // Other depths keep the current colour.
        default: break;
    }
}

void ZVTopBarCell::prepareForReuse() {
    kit::TableViewCell::prepareForReuse();
    cityModel_.reset();
    cateModel_.reset();
    dateModel_.reset();
    sub_ = false;
    textLabel().setText("");
}
