#pragma once

#include "platform/core/Json.h"
#include "sandbox/CategoryDirectory.h"
#include "sandbox/CityDirectory.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

// The daily statistics of the data-trends tab, made up for any city, category and day from the
// rates of statistics.json: the same request always gives the same numbers, weekends and a slow
// seasonal swing included.
class StatisticsSource {
public:
    enum class Kind {
        DailyPageViews,      // rptDate, pcPv, mobilePv
        PageViewComparison,  // rptDate, regularAverPv, vipAverPv
        ActiveResumes,       // rptDate, resumeNum
        DeliveredResumes,    // rptDate, resumeNum
        ResumeComparison,    // rptDate, regularResumeNum, vipResumeNum
    };

    // What a statistic covers: a city or one of its districts, and a category path (empty: all).
    struct Scope {
        std::int32_t productLine = 0;
        const CityDirectory::City* city = nullptr;
        const CityDirectory::City* district = nullptr;
        CategoryDirectory::Path categories;
        const std::vector<CategoryDirectory::Category>* categoryTree = nullptr;  // the product line's
    };

    using Day = std::chrono::sys_days;

    static std::optional<StatisticsSource> load(const std::filesystem::path& dataFolder, std::string& error);

    // The version of every statistics reply.
    const std::string& version() const { return version_; }
    // The longest range one request may ask for, in days.
    int maxDays() const { return maxDays_; }

    // One row per day from `first` to `last`, both included, in date order.
    kit::Json rows(Kind kind, const Scope& scope, Day first, Day last) const;
    // The page views of the period per category one level below the scope's (per sibling when the
    // scope's category has no children): "dispCateName", "pcPv", "mobilePv".
    kit::Json popularCategories(const Scope& scope, Day first, Day last) const;
    // The page views of the period per district of the scope's city: "dispCityName", "pcPv",
    // "mobilePv". Empty for a city without districts.
    kit::Json popularRegions(const Scope& scope, Day first, Day last) const;

    // "yyyy-MM-dd" of a day, and the day of such a text (nothing for anything else).
    static std::string dateText(Day day);
    static std::optional<Day> parseDate(const std::string& text);

private:
    struct PageViews {
        double pc = 0;
        double mobile = 0;
    };

    PageViews pageViews(const Scope& scope, Day day) const;

    std::string version_;
    int maxDays_ = 92;
    std::vector<double> dailyPageViewsByTier_;  // index tier - 1
    double mobileShare_ = 0.6;
    double weekendFactorYellowPages_ = 1;
    double weekendFactorRecruitment_ = 1;
    double regularAveragePageViews_ = 10;
    double vipAveragePageViews_ = 30;
    double resumesPerThousandPageViews_ = 20;
    double deliveredShareOfActive_ = 0.4;
    double regularAverageResumes_ = 1;
    double vipAverageResumes_ = 4;
};

}  // namespace sandbox
