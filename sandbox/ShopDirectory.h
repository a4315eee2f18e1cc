#pragma once

#include "platform/core/Json.h"
#include "sandbox/CategoryDirectory.h"
#include "sandbox/CityDirectory.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

// The merchants of the shops-around tab: a few hundred shops of each product line scattered
// around the city centres that shops.json names, and a few placed where the sample accounts open
// the map, members and non-members, each with its company record and its posts. They are
// generated at load from a fixed seed, so every start gives the same shops with the same ids.
class ShopDirectory {
public:
    struct Post {
        std::string title;
        std::int64_t infoPv = 0;
        std::string promotionType;  // "普通", "精准", "置顶" or "推荐"
        std::int64_t resumeCount = 0;
    };

    struct Shop {
        std::int32_t productLine = 0;
        std::string userName;
        std::int64_t userId = 0;
        std::int64_t enterpriseId = 0;
        std::int32_t userType = 0;  // 1 member, 2 non-member
        double latitude = 0;
        double longitude = 0;
        std::string dispCityFullPath;  // "<city>,<district>"
        std::string dispCateFullPath;  // the category ids down to a leaf
        std::vector<std::int32_t> categoryIds;
        std::int32_t dispCityId = 0;  // the district, or the city without districts
        std::string corpName;
        std::string joinDate;
        std::int32_t chargeTimes = 0;
        std::int32_t vipYears = 0;
        std::vector<Post> posts;
    };

    struct Query {
        std::int32_t productLine = 0;
        double latitude = 0;
        double longitude = 0;
        double rangeKm = 5;
        std::vector<std::int32_t> categoryPrefix;  // empty: every category
        std::int32_t userType = 0;                 // 1 or 2 filter; anything else: all
    };

    static std::optional<ShopDirectory> load(const std::filesystem::path& dataFolder, const CityDirectory& cities,
                                             const CategoryDirectory& categories, std::string& error);

    const std::vector<Shop>& shops() const { return shops_; }
    // The range of a request that names none (range code -1), in km.
    double defaultRangeKm() const { return defaultRangeKm_; }

    // The shops of the product line within the range of the point that match the filters,
    // nearest first, at most the reply limit.
    std::vector<const Shop*> around(const Query& query) const;
    const Shop* find(std::int32_t productLine, std::int64_t userId, std::int64_t enterpriseId) const;

    // A row of the shops-around reply.
    static kit::Json record(const Shop& shop);
    // The shop-detail record: the row's keys, the company data and the posts under "infos".
    static kit::Json detail(const Shop& shop);

    // Great-circle distance in km.
    static double distanceKm(double latitude1, double longitude1, double latitude2, double longitude2);

private:
    std::vector<Shop> shops_;
    double defaultRangeKm_ = 5;
    std::size_t maxShopsPerReply_ = 200;
};

}  // namespace sandbox
