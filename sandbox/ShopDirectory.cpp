/*
 * Makes up a set of shops from shops.json when it is loaded and answers map queries by scanning
 * them. All draws come from one seeded source, so their sequence is part of the data: adding,
 * dropping or moving a draw changes the shops made after it. load() first scatters shops around
 * each centre for each product line, then adds the ones placed by hand; both go through makeShop()
 * and share one running serial. The lookups only read shops_, and the pointers they return point
 * into it.
 */
#include "sandbox/ShopDirectory.h"

#include "platform/core/Text.h"
#include "sandbox/SampleFile.h"
#include "sandbox/SampleRandom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sandbox {
namespace {

// Shops of this product line are named after an industry and have resume counts; the others are
// named after their category and have none.
constexpr std::int32_t kRecruitmentProductLine = 100002;
// Length of one degree of latitude: 6371 km * pi / 180 is about 111.2, which agrees with the
// radius in distanceKm().
constexpr double kKmPerDegree = 111.2;

// A missing key or a value that is not a list gives an empty result, and entries that are not text
// are skipped. Wording::complete() decides later whether enough is left.
std::vector<std::string> texts(const kit::Json& record, std::string_view key) {
    std::vector<std::string> values;
    if (const kit::Json* list = kit::jsonMember(record, key); list && list->is_array()) {
        for (const auto& value : *list) {
            if (value.is_string()) values.push_back(value.get<std::string>());
        }
    }
    return values;
}

// The words a product line's shops and posts are made of.
struct Wording {
    std::vector<std::string> namePrefixes;
    std::vector<std::string> nameSuffixes;  // yellow pages
    std::vector<std::string> industries;    // recruitment
    std::vector<std::string> postTemplates;
    std::vector<std::string> promises;  // yellow pages
    std::vector<std::string> perks;     // recruitment

    // Asks only for the lists that makeShop() picks from for this kind of product line, so that it
    // never has to pick from an empty one.
    bool complete(bool recruitment) const {
        return !namePrefixes.empty() && !postTemplates.empty() &&
               (recruitment ? !industries.empty() && !perks.empty() : !nameSuffixes.empty() && !promises.empty());
    }
};

Wording wordingOf(const kit::Json& record) {
    // The values are matched to the fields by position, so this order has to follow the
    // declarations in Wording.
    return {texts(record, "namePrefixes"),  texts(record, "nameSuffixes"), texts(record, "industries"),
            texts(record, "postTemplates"), texts(record, "promises"),     texts(record, "perks")};
}

// Gives null for a city without districts. On equal distances the first one listed stays.
const CityDirectory::City* nearestDistrict(const CityDirectory::City& city, double latitude, double longitude) {
    const CityDirectory::City* nearest = nullptr;
    double best = 0;
    for (const auto& district : city.districts) {
        const double distance = ShopDirectory::distanceKm(latitude, longitude, district.lat, district.lon);
        if (!nearest || distance < best) {
            nearest = &district;
            best = distance;
        }
    }
    return nearest;
}

std::string joinedIds(const std::vector<std::int32_t>& ids) {
    std::vector<std::string> parts;
    for (const auto id : ids) parts.push_back(kit::format("%d", id));
    return kit::join(parts, ",");
}

std::string promotionFor(SampleRandom& random, bool member) {
    if (!member) return "普通";
    const double roll = random.uniform();
    if (roll < 0.45) return "普通";
    if (roll < 0.75) return "精准";
    if (roll < 0.93) return "置顶";
    return "推荐";
}

std::string postTitle(SampleRandom& random, const Wording& wording, const std::string& category,
                      const std::string& district) {
    std::string title = random.pick(wording.postTemplates);
    title = kit::replaceAll(title, "{cate}", category);
    title = kit::replaceAll(title, "{district}", district);
    // The word is drawn whether or not the template holds the placeholder, so the number of draws
    // here does not depend on the template picked.
    if (!wording.promises.empty()) title = kit::replaceAll(title, "{promise}", random.pick(wording.promises));
    if (!wording.perks.empty()) title = kit::replaceAll(title, "{perk}", random.pick(wording.perks));
    // The pay range moves in steps: a draw of 4 gives a low of 5000, and a following draw of 2
    // puts the high 3000 above it, at 8000. The high is always at least 1000 more than the low.
    const int low = 3000 + 500 * static_cast<int>(random.below(11));
    title = kit::replaceAll(title, "{low}", kit::format("%d", low));
    title = kit::replaceAll(title, "{high}", kit::format("%d", low + 1000 * (1 + static_cast<int>(random.below(5)))));
    return title;
}

// Where a shop stands and whether it is a member.
struct Spot {
    double latitude = 0;
    double longitude = 0;
    bool member = false;
};

// A member or not by the share, evenly over a disc around the city's centre.
Spot scatteredSpot(SampleRandom& random, const CityDirectory::City& city, double radiusKm, double memberShare) {
    Spot spot;
    spot.member = random.uniform() < memberShare;
    // The root evens out the density, because area grows with the square of the radius; without it
    // shops would crowd the centre. With a radius of 7.5 km a draw of 0.25 gives 3.75 km, so a
    // quarter of the shops fall within half the radius.
    const double distance = radiusKm * std::sqrt(random.uniform());
    const double bearing = random.between(0, 2 * std::numbers::pi);
    spot.latitude = city.lat + distance * std::cos(bearing) / kKmPerDegree;
    // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees it is about
    // 55.6 km. Without the division the disc would be squeezed from east to west.
    spot.longitude =
        city.lon + distance * std::sin(bearing) / (kKmPerDegree * std::cos(city.lat * std::numbers::pi / 180));
    return spot;
}

// `categories` must not be empty, since its first and last entries are read. `serial` must differ
// from shop to shop, because the ids are built from it.
ShopDirectory::Shop makeShop(SampleRandom& random, std::int32_t productLine, const CityDirectory::City& city,
                             const CategoryDirectory::Path& categories, const Wording& wording, const Spot& spot,
                             std::size_t serial) {
    ShopDirectory::Shop shop;
    shop.productLine = productLine;
    const bool recruitment = productLine == kRecruitmentProductLine;
    const bool member = spot.member;
    shop.userType = member ? 1 : 2;
    shop.latitude = spot.latitude;
    shop.longitude = spot.longitude;
    // The district follows from the coordinates. A city without districts stands in for its own
    // district, and the full path is then the city id alone instead of "city,district".
    const CityDirectory::City* district = nearestDistrict(city, shop.latitude, shop.longitude);
    shop.dispCityId = district ? district->id : city.id;
    shop.dispCityFullPath = district ? kit::format("%d,%d", city.id, district->id) : kit::format("%d", city.id);

    // The ids keep the order of the path, which the prefix test in startsWith() relies on.
    for (const auto* category : categories) shop.categoryIds.push_back(category->id);
    shop.dispCateFullPath = joinedIds(shop.categoryIds);

    const std::string& prefix = random.pick(wording.namePrefixes);
    const std::string& leaf = categories.back()->name;
    if (recruitment) {
        const std::string& industry = random.pick(wording.industries);
        shop.userName = prefix + industry;
        shop.corpName = city.name + prefix + industry + "有限公司";
    } else {
        shop.userName = prefix + leaf + random.pick(wording.nameSuffixes);
        shop.corpName = city.name + prefix + categories.front()->name + "有限公司";
    }
    // Some merchants typed their shop name with a stray blank; the client trims it.
    if (serial % 23 == 7) shop.userName += " ";

    // Each serial owns a block of 37 ids: serial 1 starts at 41000000037 and serial 2 at
    // 41000000074. As the draw stays below 37, the ids are unique and rise with the serial.
    shop.userId = 41'000'000'000 + static_cast<std::int64_t>(serial) * 37 + static_cast<std::int64_t>(random.below(37));
    shop.enterpriseId = 5'200'000'000 + static_cast<std::int64_t>(serial);
    shop.joinDate = kit::format("%d-%02d-%02d", 2012 + static_cast<int>(random.below(12)),
                                1 + static_cast<int>(random.below(12)), 1 + static_cast<int>(random.below(28)));
    // A shop that is no member gets zeros here and makes no draw. A member's charge count starts
    // from its years, so it is never smaller than they are.
    shop.vipYears = member ? 1 + static_cast<std::int32_t>(random.below(9)) : 0;
    shop.chargeTimes = member ? shop.vipYears + static_cast<std::int32_t>(random.below(6)) : 0;

    const std::size_t posts = 3 + random.below(8);
    const std::string districtName = district ? district->name : city.name;
    for (std::size_t i = 0; i < posts; ++i) {
        ShopDirectory::Post post;
        post.title = postTitle(random, wording, leaf, districtName);
        post.infoPv = static_cast<std::int64_t>(random.between(20, member ? 3200 : 900));
        post.promotionType = promotionFor(random, member);
        // Resumes are drawn only for recruitment; elsewhere the count is a plain 0 and costs no
        // draw.
        post.resumeCount = recruitment ? static_cast<std::int64_t>(random.below(60)) : 0;
        shop.posts.push_back(std::move(post));
    }
    return shop;
}

bool startsWith(const std::vector<std::int32_t>& ids, const std::vector<std::int32_t>& prefix) {
    // The size check comes first because std::equal reads as many ids as the prefix has. An empty
    // prefix fits every shop.
    return prefix.size() <= ids.size() && std::equal(prefix.begin(), prefix.end(), ids.begin());
}

// Appends the shops that "placed" sets down where the sample accounts open the map: groups of one
// product line, city and category prefix, each shop with its place and member type. Why not, when
// a group or shop is malformed.
std::optional<std::string> addPlacedShops(const kit::Json& placed, const kit::Json& lines, const CityDirectory& cities,
                                          const CategoryDirectory& categories, SampleRandom& random,
                                          std::size_t& serial, std::vector<ShopDirectory::Shop>& shops) {
    if (!placed.is_array()) return "\"placed\" is not a list";
    for (const auto& group : placed) {
        const std::int32_t productLine = static_cast<std::int32_t>(SampleFile::integer(group, "productLine"));
        // The words come from the same "productLines" object that load() works through, looked up
        // by the number written as text.
        const kit::Json* line = kit::jsonMember(lines, kit::format("%d", productLine));
        const CityDirectory::City* city = cities.city(static_cast<std::int32_t>(SampleFile::integer(group, "cityid")));
        const kit::Json* spots = kit::jsonMember(group, "shops");
        if (!line || !city || !spots || !spots->is_array()) {
            return "a placed group needs a known \"productLine\" and \"cityid\" and its \"shops\"";
        }
        std::vector<std::int32_t> prefix;
        if (const kit::Json* ids = kit::jsonMember(group, "categoryPrefix"); ids && ids->is_array()) {
            // An entry that is not an integer becomes 0 instead of being dropped, since dropping
            // it would widen the group: [5, "x"] is read as 5,0 and not as 5.
            for (const auto& id : *ids) prefix.push_back(id.is_number_integer() ? id.get<std::int32_t>() : 0);
        }
        std::vector<CategoryDirectory::Path> leaves;
        for (auto& path : categories.leafPaths(productLine)) {
            std::vector<std::int32_t> ids;
            for (const auto* category : path) ids.push_back(category->id);
            // Without a "categoryPrefix" the prefix is empty, so all the product line's leaf
            // categories are candidates.
            if (startsWith(ids, prefix)) leaves.push_back(std::move(path));
        }
        if (leaves.empty()) return "a placed group's \"categoryPrefix\" has no categories";
        // No completeness check is needed here: load() has already refused the file if one of its
        // product lines lacks words.
        const Wording wording = wordingOf(*line);
        for (const auto& record : *spots) {
            const auto userType = SampleFile::integer(record, "userType");
            const kit::Json* latitude = kit::jsonMember(record, "latitude");
            const kit::Json* longitude = kit::jsonMember(record, "longitude");
            if ((userType != 1 && userType != 2) || !latitude || !latitude->is_number() || !longitude ||
                !longitude->is_number()) {
                // Shops appended before this point stay in the list, but load() then gives up the
                // whole directory, so no partial result gets out.
                return "a placed shop needs \"latitude\", \"longitude\" and \"userType\" 1 or 2";
            }
            const Spot spot{latitude->get<double>(), longitude->get<double>(), userType == 1};
            const auto& categoryPath = random.pick(leaves);
            // The serial runs on from the scattered shops, which keeps the ids of placed shops
            // apart from theirs.
            shops.push_back(makeShop(random, productLine, *city, categoryPath, wording, spot, ++serial));
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<ShopDirectory> ShopDirectory::load(const std::filesystem::path& dataFolder, const CityDirectory& cities,
                                                 const CategoryDirectory& categories, std::string& error) {
    const auto file = dataFolder / "shops.json";
    const auto root = SampleFile::readObject(file, error);
    if (!root) return std::nullopt;
    // Sets the error and returns nullopt in one step, so each check below can end with a single
    // return. It names the file, since the reasons themselves do not.
    const auto fail = [&](const std::string& why) {
        error = "sandbox: " + file.string() + ": " + why;
        return std::nullopt;
    };

    ShopDirectory directory;
    directory.defaultRangeKm_ = SampleFile::number(*root, "defaultRangeKm", 5);
    directory.maxShopsPerReply_ = static_cast<std::size_t>(SampleFile::integer(*root, "maxShopsPerReply", 200));
    const double radiusKm = SampleFile::number(*root, "radiusKm", 7.5);
    const double memberShare = SampleFile::number(*root, "memberShare", 0.4);
    SampleRandom random(static_cast<std::uint64_t>(SampleFile::integer(*root, "seed", 1)));

    const kit::Json* lines = kit::jsonMember(*root, "productLines");
    const kit::Json* centres = kit::jsonMember(*root, "centres");
    if (!lines || !lines->is_object() || !centres || !centres->is_array()) {
        return fail("needs \"productLines\" and \"centres\"");
    }
    // Counts across all product lines and centres and is raised before use, so the first shop has
    // serial 1.
    std::size_t serial = 0;
    // The lines draw one after another from the same source, so a change to one also alters the
    // shops of those that follow.
    for (const auto& [key, value] : lines->items()) {
        const std::int32_t productLine = kit::intValue(key);
        const Wording wording = wordingOf(value);
        const auto leaves = categories.leafPaths(productLine);
        // Checked before any shop of the line is made, because makeShop() picks from these words
        // and needs a category path.
        if (!wording.complete(productLine == kRecruitmentProductLine) || leaves.empty()) {
            return fail("product line " + key + " lacks words or categories");
        }
        for (const auto& centre : *centres) {
            const CityDirectory::City* city =
                cities.city(static_cast<std::int32_t>(SampleFile::integer(centre, "cityid")));
            if (!city) return fail("a centre names an unknown city");
            const auto count = SampleFile::integer(centre, "shopsPerProductLine");
            // A count of zero or less makes no shops for this centre and is not an error.
            for (std::int64_t i = 0; i < count; ++i) {
                // In this order, so that every start draws the same shops.
                const auto& categoryPath = random.pick(leaves);
                const Spot spot = scatteredSpot(random, *city, radiusKm, memberShare);
                directory.shops_.push_back(
                    makeShop(random, productLine, *city, categoryPath, wording, spot, ++serial));
            }
        }
    }

    // Shops set down by hand, after the scattered ones so that those stay as they are.
    if (const kit::Json* placed = kit::jsonMember(*root, "placed")) {
        // The lists and the running serial are passed by reference, so the placed shops are
        // appended to the scattered ones in the same directory.
        if (const auto why = addPlacedShops(*placed, *lines, cities, categories, random, serial, directory.shops_)) {
            return fail(*why);
        }
    }
    return directory;
}

// The comparisons of numbers and ids come before the distance, so the trigonometry runs only for
// shops that can still match.
std::vector<const ShopDirectory::Shop*> ShopDirectory::around(const Query& query) const {
    std::vector<std::pair<double, const Shop*>> found;
    for (const auto& shop : shops_) {
        if (shop.productLine != query.productLine) continue;
        // A user type other than 1 or 2 in the query means no filter, and members and others are
        // both found.
        if ((query.userType == 1 || query.userType == 2) && shop.userType != query.userType) continue;
        if (!startsWith(shop.categoryIds, query.categoryPrefix)) continue;
        const double distance = distanceKm(query.latitude, query.longitude, shop.latitude, shop.longitude);
        if (distance <= query.rangeKm) found.emplace_back(distance, &shop);
    }
    // Shops at equal distances keep the order in which they were loaded, so the same query gives
    // the same list each time.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Shop*> shops;
    for (const auto& [distance, shop] : found) {
        // The cut follows the sort, so the farthest shops are the ones left out: with a limit of
        // 200 and 350 found, the nearest 200 are returned.
        if (shops.size() == maxShopsPerReply_) break;
        shops.push_back(shop);
    }
    return shops;
}

const ShopDirectory::Shop* ShopDirectory::find(std::int32_t productLine, std::int64_t userId,
                                               std::int64_t enterpriseId) const {
    for (const auto& shop : shops_) {
        // All three values must agree, so a right user id under another product line or enterprise
        // finds nothing and gives null.
        if (shop.productLine == productLine && shop.userId == userId && shop.enterpriseId == enterpriseId) return &shop;
    }
    return nullptr;
}

kit::Json ShopDirectory::record(const Shop& shop) {
    return kit::Json{{"userName", shop.userName},
                     {"userId", shop.userId},
                     {"enterpriseId", shop.enterpriseId},
                     {"userType", shop.userType},
                     {"latitude", shop.latitude},
                     {"longitude", shop.longitude},
                     {"dispCityFullPath", shop.dispCityFullPath},
                     {"dispCateFullPath", shop.dispCateFullPath}};
}

kit::Json ShopDirectory::detail(const Shop& shop) {
    kit::Json infos = kit::Json::array();
    std::int64_t totalPv = 0;
    std::int64_t resumes = 0;
    for (const auto& post : shop.posts) {
        // The totals are summed from the posts listed in the same reply, so they always agree with
        // them.
        totalPv += post.infoPv;
        resumes += post.resumeCount;
        infos.push_back(kit::Json{{"title", post.title},
                                  {"infoPv", post.infoPv},
                                  {"promotionType", post.promotionType},
                                  {"resumeCount", post.resumeCount},
                                  {"offsetRowKey", ""}});
    }
    // Starts from the map record, so a shop carries the same values in both replies; a field added
    // to record() shows up here too.
    kit::Json detail = record(shop);
    detail["corpName"] = shop.corpName;
    detail["joinDate"] = shop.joinDate;
    detail["chargeTimes"] = shop.chargeTimes;
    detail["infoTotalPv"] = totalPv;
    detail["vipYears"] = shop.vipYears;
    detail["resumeCount"] = resumes;
    detail["dispCityId"] = shop.dispCityId;
    // The last id is the leaf category. A shop without categories reports 0 here and a depth of
    // "0".
    detail["dispCateId"] = shop.categoryIds.empty() ? 0 : shop.categoryIds.back();
    // Counts the steps below the top category and is sent as text: a path of three ids gives "2".
    detail["depth"] = kit::format("%zu", shop.categoryIds.empty() ? 0 : shop.categoryIds.size() - 1);
    detail["infos"] = std::move(infos);
    detail["offsetRowKey"] = "";
    return detail;
}

// Great-circle distance by the haversine formula, with arguments in degrees. Two points one degree
// of latitude apart come out at about 111.2 km.
double ShopDirectory::distanceKm(double latitude1, double longitude1, double latitude2, double longitude2) {
    constexpr double kEarthRadiusKm = 6371.0;
    const auto radians = [](double degrees) { return degrees * std::numbers::pi / 180; };
    const double dLat = radians(latitude2 - latitude1);
    const double dLon = radians(longitude2 - longitude1);
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(radians(latitude1)) *
                                                                   std::cos(radians(latitude2)) * std::sin(dLon / 2) *
                                                                   std::sin(dLon / 2);
    // Rounding can push the root slightly above 1 for points on opposite sides of the globe, where
    // asin() would give NaN; the min() keeps it in range.
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

}  // namespace sandbox
