/*
 * Makes up page view and resume figures from a handful of configured rates, with no stored
 * history. The traffic figures rest on pageViews, which takes the daily volume of a city's tier,
 * narrows it by category and district shares, then applies weekend, seasonal and noise factors.
 * The daily rows and both popularity lists call it day by day, so they agree for the same scope
 * and day. Load fills the rates once and the other methods leave them unchanged. Shares and noise
 * derive from ids, so a changed id changes its figures.
 */
#include "sandbox/StatisticsSource.h"

#include "platform/core/Text.h"
#include "sandbox/SampleFile.h"
#include "sandbox/SampleRandom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sandbox {
namespace {

// Has to match the key from which load takes weekendFactorRecruitment_; any other product line
// gets the yellow pages factor.
constexpr std::int32_t kRecruitment = 100002;

std::uint64_t dayNumber(StatisticsSource::Day day) {
    return static_cast<std::uint64_t>(day.time_since_epoch().count());
}

// A fixed weight in [0.5, 1.5) per id, so that the shares of siblings differ.
double weightOf(std::int32_t id) { return SampleRandom::spread(static_cast<std::uint64_t>(id), 0.5, 1.5); }

// Divides the id's weight by the summed weights of its siblings, so the shares of one level add up
// to 1: weights 0.6, 1.4 and 1.0 give 0.2, 0.47 and 0.33. That holds only if the id is one of the
// siblings. An empty list gives 1, which leaves the traffic undivided.
template <class Item>
double shareOf(const std::vector<Item>& siblings, std::int32_t id) {
    double total = 0;
    for (const auto& sibling : siblings) total += weightOf(sibling.id);
    return total > 0 ? weightOf(id) / total : 1;
}

// The share of the category path in the traffic of the whole product line.
double categoryShare(const StatisticsSource::Scope& scope) {
    double share = 1;
    const std::vector<CategoryDirectory::Category>* level = scope.categoryTree;
    // Multiplies the shares from the top level down: 0.2 of the first level and 0.5 of the next
    // give 0.1. An empty path keeps 1; without a tree the first level is not divided.
    for (const auto* category : scope.categories) {
        if (level) share *= shareOf(*level, category->id);
        level = &category->children;
    }
    return share;
}

// The district wins over the city, and 0 means neither is set. The id goes into the rows and also
// into the noise.
std::int32_t regionId(const StatisticsSource::Scope& scope) {
    return scope.district ? scope.district->id : (scope.city ? scope.city->id : 0);
}

std::int32_t categoryId(const StatisticsSource::Scope& scope) {
    return scope.categories.empty() ? 0 : scope.categories.back()->id;
}

// A day-to-day wobble of +-15 %, fixed by what is counted and where.
double noise(std::uint64_t what, const StatisticsSource::Scope& scope, StatisticsSource::Day day) {
    // The leading number keeps the series apart; with a shared one, pc and mobile views would
    // wobble in step.
    return SampleRandom::spread(SampleRandom::mix({what, static_cast<std::uint64_t>(regionId(scope)),
                                                   static_cast<std::uint64_t>(categoryId(scope)), dayNumber(day)}),
                                0.85, 1.15);
}

double tenths(double value) { return std::round(value * 10) / 10; }

std::int64_t whole(double value) { return static_cast<std::int64_t>(std::llround(value)); }

// The fallback also applies when the enclosing object is absent.
double numberIn(const kit::Json& root, std::string_view object, std::string_view key, double fallback) {
    const kit::Json* member = kit::jsonMember(root, object);
    return member ? SampleFile::number(*member, key, fallback) : fallback;
}

}  // namespace

std::optional<StatisticsSource> StatisticsSource::load(const std::filesystem::path& dataFolder, std::string& error) {
    const auto file = dataFolder / "statistics.json";
    const auto root = SampleFile::readObject(file, error);
    if (!root) return std::nullopt;
    StatisticsSource source;
    source.version_ = SampleFile::text(*root, "version");
    source.maxDays_ = static_cast<int>(SampleFile::integer(*root, "maxDays", 92));
    // Pushed in tier order because pageViews indexes with the tier minus one. Three entries are
    // always added, so the check of entry 0 below stays in range.
    for (const char* tier : {"1", "2", "3"}) {
        source.dailyPageViewsByTier_.push_back(numberIn(*root, "dailyPageViewsByTier", tier, 0));
    }
    source.mobileShare_ = SampleFile::number(*root, "mobileShare", source.mobileShare_);
    source.weekendFactorYellowPages_ = numberIn(*root, "weekendFactor", "100001", 1);
    source.weekendFactorRecruitment_ = numberIn(*root, "weekendFactor", "100002", 1);
    source.regularAveragePageViews_ = numberIn(*root, "memberAveragePageViews", "regular", 10);
    source.vipAveragePageViews_ = numberIn(*root, "memberAveragePageViews", "vip", 30);
    source.resumesPerThousandPageViews_ =
        SampleFile::number(*root, "resumesPerThousandPageViews", source.resumesPerThousandPageViews_);
    source.deliveredShareOfActive_ =
        SampleFile::number(*root, "deliveredShareOfActive", source.deliveredShareOfActive_);
    source.regularAverageResumes_ = numberIn(*root, "memberAverageResumes", "regular", 1);
    source.vipAverageResumes_ = numberIn(*root, "memberAverageResumes", "vip", 4);
    if (source.version_.empty() || source.maxDays_ <= 0 || source.dailyPageViewsByTier_[0] <= 0) {
        error = "sandbox: " + file.string() + " needs a version, maxDays and the page views per tier";
        return std::nullopt;
    }
    return source;
}

StatisticsSource::PageViews StatisticsSource::pageViews(const Scope& scope, Day day) const {
    if (!scope.city) return {};
    // Other tiers are pulled to the nearest valid one, 0 to 1 and 5 to 3, which keeps the index
    // within the three entries.
    const auto tier = static_cast<std::size_t>(std::clamp(scope.city->tier, 1, 3));
    double total = dailyPageViewsByTier_[tier - 1] * categoryShare(scope);
    if (scope.district) total *= shareOf(scope.city->districts, scope.district->id);

    const std::chrono::weekday weekday{day};
    if (weekday == std::chrono::Saturday || weekday == std::chrono::Sunday) {
        total *= scope.productLine == kRecruitment ? weekendFactorRecruitment_ : weekendFactorYellowPages_;
    }
    // A slow swing of +-8 % over about a quarter of a year.
    total *= 1 + 0.08 * std::sin(static_cast<double>(dayNumber(day)) * 2 * std::numbers::pi / 97);
    // With a total of 1000 and a mobile share of 0.6, pc lands between 340 and 460 and mobile
    // between 510 and 690. Rounding each day here lets the period totals add up whole numbers.
    return {std::round(total * (1 - mobileShare_) * noise(1, scope, day)),
            std::round(total * mobileShare_ * noise(2, scope, day))};
}

kit::Json StatisticsSource::rows(Kind kind, const Scope& scope, Day first, Day last) const {
    kit::Json rows = kit::Json::array();
    const std::string categoryName = scope.categories.empty() ? "全部" : scope.categories.back()->name;
    // A first day after the last leaves the array empty.
    for (Day day = first; day <= last; day += std::chrono::days{1}) {
        kit::Json row{{"rptDate", dateText(day)},
                      {"dispCityId", regionId(scope)},
                      {"dispCateId", categoryId(scope)},
                      {"dispCateName", categoryName},
                      {"productLine", scope.productLine}};
        const PageViews views = pageViews(scope, day);
        // 5000 views at 20 resumes per thousand give 100 before the noise. Delivered resumes start
        // from this same figure and so follow its wobble.
        const double active = (views.pc + views.mobile) / 1000 * resumesPerThousandPageViews_ * noise(3, scope, day);
        switch (kind) {
            case Kind::DailyPageViews:
                row["pcPv"] = whole(views.pc);
                row["mobilePv"] = whole(views.mobile);
                break;
            case Kind::PageViewComparison:
                // Member averages ignore the traffic; the scope enters only through the noise, so
                // an average of 10 stays between 8.5 and 11.5.
                row["regularAverPv"] = tenths(regularAveragePageViews_ * noise(4, scope, day));
                row["vipAverPv"] = tenths(vipAveragePageViews_ * noise(5, scope, day));
                break;
            case Kind::ActiveResumes:
                row["resumeNum"] = whole(active);
                break;
            case Kind::DeliveredResumes:
                row["resumeNum"] = whole(active * deliveredShareOfActive_ * noise(6, scope, day));
                break;
            case Kind::ResumeComparison:
                row["regularResumeNum"] = tenths(regularAverageResumes_ * noise(7, scope, day));
                row["vipResumeNum"] = tenths(vipAverageResumes_ * noise(8, scope, day));
                break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

kit::Json StatisticsSource::popularCategories(const Scope& scope, Day first, Day last) const {
    // The level below the chosen category; a chosen category without children shows its siblings.
    Scope parent = scope;
    const std::vector<CategoryDirectory::Category>* level = scope.categoryTree;
    if (!scope.categories.empty()) {
        if (!scope.categories.back()->children.empty()) {
            level = &scope.categories.back()->children;
        } else {
            // Dropping the leaf lets each sibling take its place in the path. For a top-level leaf
            // the path becomes empty and the level stays the whole tree.
            parent.categories.pop_back();
            if (!parent.categories.empty()) level = &parent.categories.back()->children;
        }
    }
    kit::Json rows = kit::Json::array();
    if (!level) return rows;
    for (const auto& category : *level) {
        Scope child = parent;
        child.categories.push_back(&category);
        double pc = 0;
        double mobile = 0;
        // Adds the rounded daily views, so the totals equal the sum of the DailyPageViews rows for
        // the same child scope.
        for (Day day = first; day <= last; day += std::chrono::days{1}) {
            const PageViews views = pageViews(child, day);
            pc += views.pc;
            mobile += views.mobile;
        }
        rows.push_back(kit::Json{{"dispCateName", category.name}, {"pcPv", whole(pc)}, {"mobilePv", whole(mobile)}});
    }
    return rows;
}

kit::Json StatisticsSource::popularRegions(const Scope& scope, Day first, Day last) const {
    kit::Json rows = kit::Json::array();
    if (!scope.city) return rows;
    for (const auto& district : scope.city->districts) {
        // Overrides a district already chosen, so the list covers the whole city; the category
        // path still applies.
        Scope child = scope;
        child.district = &district;
        double pc = 0;
        double mobile = 0;
        for (Day day = first; day <= last; day += std::chrono::days{1}) {
            const PageViews views = pageViews(child, day);
            pc += views.pc;
            mobile += views.mobile;
        }
        rows.push_back(kit::Json{{"dispCityName", district.name}, {"pcPv", whole(pc)}, {"mobilePv", whole(mobile)}});
    }
    return rows;
}

std::string StatisticsSource::dateText(Day day) {
    const std::chrono::year_month_day date{day};
    return kit::format("%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()));
}

std::optional<StatisticsSource::Day> StatisticsSource::parseDate(const std::string& text) {
    // Checked first, so the fixed positions cut out below exist and hold digits.
    if (!kit::fullMatch(text, "[0-9]{4}-[0-9]{2}-[0-9]{2}")) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{kit::intValue(text.substr(0, 4))},
                                           std::chrono::month{static_cast<unsigned>(kit::intValue(text.substr(5, 2)))},
                                           std::chrono::day{static_cast<unsigned>(kit::intValue(text.substr(8, 2)))}};
    // Catches what the pattern lets through, such as 30 February, which the conversion to a day
    // would roll over into March.
    if (!date.ok()) return std::nullopt;
    return Day{date};
}

}  // namespace sandbox
