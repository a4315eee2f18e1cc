#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

// The promotion products of each product line with their list prices and usual clicks
// (prices.json). A city's price is the list price scaled by its size tier and a fixed factor per
// category.
class PriceTable {
public:
    struct Product {
        std::string desc;
        double price = 0;
        std::string unit;
        std::optional<double> dailyClicks;  // none for products that are not clicked (memberships)
    };

    static std::optional<PriceTable> load(const std::filesystem::path& dataFolder, std::string& error);

    bool hasProductLine(std::int32_t productLine) const { return products_.contains(productLine); }

    // The rows of the price list: "desc", "priceDesc" ("¥980/7天"), "pvDesc" ("约260次/天", or "-"
    // for a product without clicks). Every value is a text.
    kit::Json rows(std::int32_t productLine, int tier, std::int32_t cityId, std::int32_t categoryId) const;

private:
    std::map<std::int32_t, std::vector<Product>> products_;
    std::map<int, double> tierFactors_;
};

}  // namespace sandbox
