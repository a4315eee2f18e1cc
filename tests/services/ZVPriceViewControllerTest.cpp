#include "services/ZVPriceViewController.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Ids = ZVPriceViewController::PriceIds;

TEST(ZVPriceViewControllerIdsTest, PathsGiveTheStoredCityAndCategoryIds) {
    constexpr std::int32_t kRecruitment = 100002;
    constexpr std::int32_t kYellowPages = 100001;
    const struct {
        const char* city;
        const char* cate;
        std::int32_t line;
        Ids ids;
    } cases[] = {
        // Recruitment: the third level, or the second where the third stands for all of it.
        {"1", "9,11,0", kRecruitment, {1, 11}},
        {"1", "9,11,13", kRecruitment, {1, 13}},
        {"1", "9,11", kRecruitment, {1, 11}},
        {"1", "9,0", kRecruitment, {1, std::nullopt}},
        {"1", "9", kRecruitment, {1, 0}},
        {"1", "", kRecruitment, {1, 0}},
        // Yellow pages: the second level; a single level keeps the stored id.
        {"2,1103", "5,52", kYellowPages, {2, 52}},
        {"2", "5,52,0", kYellowPages, {2, 52}},
        {"2", "5", kYellowPages, {2, std::nullopt}},
        // No city path keeps the stored city.
        {"", "5,52", kYellowPages, {std::nullopt, 52}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZVPriceViewController::priceIdsFor(c.city, c.cate, c.line), c.ids)
            << "city '" << c.city << "' category '" << c.cate << "' line " << c.line;
    }
}

}  // namespace
