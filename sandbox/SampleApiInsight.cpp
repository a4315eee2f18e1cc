// SampleApi: the statistics of the data-trends tab, the shops around and a shop's detail.

#include "platform/core/Text.h"
#include "sandbox/ApiReply.h"
#include "sandbox/SampleApi.h"

#include <algorithm>
#include <cmath>

namespace sandbox {
namespace {

constexpr std::int32_t kYellowPages = 100001;
constexpr std::int32_t kRecruitmentLine = 100002;
// Upper limit for the radius a client may ask of shopsAround(): a requested 50 is searched as 20.
constexpr double kLongestRangeKm = 20;
constexpr const char* kUnknownCity = "城市不存在";
constexpr const char* kUnknownCategory = "类别不存在";

// Picks out the kinds that statistic() answers for kRecruitmentLine alone; an account of another
// product line is refused them.
bool isResumeStatistic(StatisticsSource::Kind kind) {
    return kind == StatisticsSource::Kind::ActiveResumes || kind == StatisticsSource::Kind::DeliveredResumes ||
           kind == StatisticsSource::Kind::ResumeComparison;
}

// A coordinate as the client writes it ("%f"), within the bound; nothing for anything else.
std::optional<double> coordinate(const std::string& text, double bound) {
    // The shape is tested before the conversion, so "116.397" goes on to doubleValue() while
    // "1e2", "+5" and ".5" are turned away.
    if (!kit::fullMatch(text, "-?[0-9]{1,3}(\\.[0-9]{1,12})?")) return std::nullopt;
    const double value = kit::doubleValue(text);
    // Dropping the sign makes the bound hold on both sides: with 90, a latitude of -90 passes and
    // 90.5 does not.
    if (std::fabs(value) > bound) return std::nullopt;
    return value;
}

}  // namespace

// Narrows the request step by step into a Scope and stops at the first part that does not fit. The
// rows are computed last, once account, city, category and dates have all been accepted.
kit::Json SampleApi::statistic(const ApiRequest& request, StatisticsSource::Kind kind) const {
    const SampleAccounts::Account* account = sessionOf(request);
    if (!account) return ApiReply::expired();
    // product line, city path, category path, first day, last day, version
    const auto& parts = request.captures;
    // integer() yields an empty optional for text that is no number, and that compares unequal to
    // the account's line, so malformed input is refused here too.
    if (ApiReply::integer(parts[0]) != account->productLine) return ApiReply::refuse(ApiReply::kAccountMismatch);
    if (isResumeStatistic(kind) && account->productLine != kRecruitmentLine) {
        return ApiReply::refuse("该产品线没有简历统计");
    }

    StatisticsSource::Scope scope;
    scope.productLine = account->productLine;
    scope.categoryTree = &categories_.tree(account->productLine);
    // One id names a city; two name a city and a district in it. A second id of 0 leaves
    // scope.district unset, which means the whole city.
    const auto cityIds = ApiReply::idList(parts[1]);
    if (!cityIds || cityIds->empty() || cityIds->size() > 2) return ApiReply::refuse(kUnknownCity);
    scope.city = cities_.city(cityIds->front());
    // The district is looked up in the city found above, hence the test of scope.city first; an
    // unknown city falls through to the refusal below.
    if (scope.city && cityIds->size() == 2 && cityIds->back() != 0) {
        scope.district = CityDirectory::district(*scope.city, cityIds->back());
        if (!scope.district) return ApiReply::refuse(kUnknownCity);
    }
    if (!scope.city) return ApiReply::refuse(kUnknownCity);
    const auto categoryIds = ApiReply::idList(parts[2]);
    // A path that cannot be parsed and one that the product line's tree does not hold both end as
    // an empty optional and get the same refusal.
    auto path = categoryIds ? categories_.resolve(account->productLine, *categoryIds) : std::nullopt;
    if (!path) return ApiReply::refuse(kUnknownCategory);
    scope.categories = std::move(*path);

    const auto first = StatisticsSource::parseDate(parts[3]);
    const auto last = StatisticsSource::parseDate(parts[4]);
    // The order is tested before the length. Equal dates pass as a one-day range; with a maximum
    // of 90, a difference of 89 passes and 90 is refused.
    if (!first || !last || *last < *first || (*last - *first).count() >= statistics_.maxDays()) {
        return ApiReply::refuse("日期范围无效");
    }
    // The payload is built in the callback, so no rows are computed unless versioned() calls it.
    // It captures locals by reference and must not be kept beyond this call.
    return ApiReply::versioned(parts[5], statistics_.version(), [&] {
        kit::Json payload{{"list", statistics_.rows(kind, scope, *first, *last)}};
        if (kind == StatisticsSource::Kind::DailyPageViews && account->productLine == kYellowPages) {
            payload["sub90"] = statistics_.popularCategories(scope, *first, *last);
            payload["pv90"] = statistics_.popularRegions(scope, *first, *last);
        }
        return payload;
    });
}

// Searches by coordinates, category prefix and member filter. The city id is only checked to exist
// and does not enter the query.
kit::Json SampleApi::shopsAround(const ApiRequest& request) const {
    const SampleAccounts::Account* account = sessionOf(request);
    if (!account) return ApiReply::expired();
    // product line, longitude, latitude, city id, category path (may be empty), member filter, range
    const auto& parts = request.captures;
    if (ApiReply::integer(parts[0]) != account->productLine) return ApiReply::refuse(ApiReply::kAccountMismatch);
    const auto longitude = coordinate(parts[1], 180);
    const auto latitude = coordinate(parts[2], 90);
    if (!longitude || !latitude) return ApiReply::refuse("坐标无效");
    if (!cities_.city(static_cast<std::int32_t>(ApiReply::integer(parts[3]).value_or(0)))) {
        return ApiReply::refuse(kUnknownCity);
    }
    const auto categoryIds = ApiReply::idList(parts[4]);
    const auto path = categoryIds ? categories_.resolve(account->productLine, *categoryIds) : std::nullopt;
    if (!path) return ApiReply::refuse(kUnknownCategory);

    ShopDirectory::Query query;
    query.productLine = account->productLine;
    query.longitude = *longitude;
    query.latitude = *latitude;
    // The ids keep the order of the path, from the top category down; an empty path leaves the
    // prefix empty.
    for (const auto* category : *path) query.categoryPrefix.push_back(category->id);
    query.userType = static_cast<std::int32_t>(ApiReply::integer(parts[5]).value_or(0));
    // The range code of the map's zoom level is about the radius in km; -1 asks for the default.
    const auto range = ApiReply::integer(parts[6]).value_or(-1);
    // A range of 3 searches 3 km and 50 is cut to 20, while 0, a negative number or unreadable
    // text takes the directory's default.
    query.rangeKm = range > 0 ? std::min(static_cast<double>(range), kLongestRangeKm) : shops_.defaultRangeKm();

    kit::Json list = kit::Json::array();
    for (const auto* shop : shops_.around(query)) list.push_back(ShopDirectory::record(*shop));
    return ApiReply::ok(kit::Json{{"list", std::move(list)}});
}

// Finds the shop by user id and enterprise id together, then demands that the paths sent with them
// agree with its record.
kit::Json SampleApi::shopDetail(const ApiRequest& request) const {
    const SampleAccounts::Account* account = sessionOf(request);
    if (!account) return ApiReply::expired();
    // product line, user id, enterprise id, city path, category path, member type
    const auto& parts = request.captures;
    if (ApiReply::integer(parts[0]) != account->productLine) return ApiReply::refuse(ApiReply::kAccountMismatch);
    const ShopDirectory::Shop* shop = shops_.find(account->productLine, ApiReply::integer(parts[1]).value_or(0),
                                                  ApiReply::integer(parts[2]).value_or(0));
    if (!shop) return ApiReply::refuse("商家不存在");
    // The paths are compared as text, so the client has to send them back exactly as the shop's
    // record writes them.
    if (parts[3] != shop->dispCityFullPath || parts[4] != shop->dispCateFullPath) {
        return ApiReply::refuse("商家信息不符");
    }
    // A single shop is still wrapped in an array, which gives the reply the same "list" shape as
    // shopsAround().
    return ApiReply::ok(kit::Json{{"list", kit::Json::array({ShopDirectory::detail(*shop)})}});
}

}  // namespace sandbox
