/*
 * Loads base prices per product line and factors per city tier from prices.json, then turns them
 * into display rows for one city and category. load builds the whole table or returns nothing, and
 * rows only reads it. Each row scales the base price and daily clicks by factors worked out once
 * per call.
 */
#include "sandbox/PriceTable.h"

#include "platform/core/Text.h"
#include "sandbox/SampleFile.h"
#include "sandbox/SampleRandom.h"

#include <cmath>

namespace sandbox {

std::optional<PriceTable> PriceTable::load(const std::filesystem::path& dataFolder, std::string& error) {
    const auto file = dataFolder / "prices.json";
    const auto root = SampleFile::readObject(file, error);
    if (!root) return std::nullopt;
    PriceTable table;
    if (const kit::Json* factors = kit::jsonMember(*root, "tierFactors"); factors && factors->is_object()) {
        for (const auto& [tier, factor] : factors->items()) {
            // Entries whose factor isn't a number are skipped, and rows later treats such a tier
            // as unlisted.
            if (factor.is_number()) table.tierFactors_[kit::intValue(tier)] = factor.get<double>();
        }
    }
    if (const kit::Json* lines = kit::jsonMember(*root, "productLines"); lines && lines->is_object()) {
        for (const auto& [line, list] : lines->items()) {
            std::vector<Product> products;
            // A value that isn't an array is replaced by an empty one, so its line yields no
            // products and is left out below.
            for (const auto& entry : list.is_array() ? list : kit::Json::array()) {
                Product product{SampleFile::text(entry, "desc"), SampleFile::number(entry, "price"),
                                SampleFile::text(entry, "unit"), std::nullopt};
                if (const kit::Json* clicks = kit::jsonMember(entry, "dailyClicks"); clicks && clicks->is_number()) {
                    product.dailyClicks = clicks->get<double>();
                }
                // Products without a description or with a price of zero or less are dropped, so
                // rows never quotes them.
                if (!product.desc.empty() && product.price > 0) products.push_back(std::move(product));
            }
            if (!products.empty()) table.products_.emplace(kit::intValue(line), std::move(products));
        }
    }
    // One usable product line and one tier factor are enough; skipped entries alone don't fail the
    // load.
    if (table.products_.empty() || table.tierFactors_.empty()) {
        error = "sandbox: " + file.string() + " needs tier factors and the products of a product line";
        return std::nullopt;
    }
    return table;
}

kit::Json PriceTable::rows(std::int32_t productLine, int tier, std::int32_t cityId, std::int32_t categoryId) const {
    kit::Json rows = kit::Json::array();
    const auto products = products_.find(productLine);
    if (products == products_.end()) return rows;
    const auto tierFactor = tierFactors_.find(tier);
    // An unlisted tier leaves the base price unscaled, whereas an unknown product line returns an
    // empty array above.
    const double cityFactor = tierFactor == tierFactors_.end() ? 1 : tierFactor->second;
    // Seeded by the category id alone, so a category shifts prices alike in all cities.
    const double categoryFactor =
        SampleRandom::spread(SampleRandom::mix({static_cast<std::uint64_t>(categoryId)}), 0.85, 1.25);
    // The square root makes clicks grow more slowly than prices: a city factor of 1.44 raises
    // clicks by 1.2. The spread here is seeded by city and category together.
    const double clickFactor =
        std::sqrt(cityFactor) *
        SampleRandom::spread(
            SampleRandom::mix({static_cast<std::uint64_t>(cityId), static_cast<std::uint64_t>(categoryId)}), 0.8, 1.2);
    for (const auto& product : products->second) {
        const double price = product.price * cityFactor * categoryFactor;
        // Prices of 100 and more are quoted in tens, smaller ones to a tenth.
        const std::string priceText = price >= 100 ? kit::format("¥%lld", std::llround(price / 10) * 10)
                                                   : kit::format("¥%.1f", std::round(price * 10) / 10);
        // A product with a click figure shows at least 1, even when 0.3 rounds to 0; one without a
        // figure shows "-".
        const std::string clicks =
            product.dailyClicks
                ? kit::format("约%lld次/天", std::max(1LL, std::llround(*product.dailyClicks * clickFactor)))
                : std::string("-");
        rows.push_back(
            kit::Json{{"desc", product.desc}, {"priceDesc", priceText + "/" + product.unit}, {"pvDesc", clicks}});
    }
    return rows;
}

}  // namespace sandbox
