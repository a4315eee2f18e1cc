/*
 * Carries each selection list from its request to the caller's callback. A success handler first
 * stores the reply's list version, then gives the payload to the matching parse, which rebuilds
 * the list under lock_ and calls deliver once the lock is released. City lists pass through
 * sortCityByPinyinWithArry, which keeps titles and sections aligned by index and finishes with
 * solveMutablePinyin; categories pass through orderedCategories. Handlers and queued callbacks
 * hold only a weak reference, so the loader must be owned by a shared_ptr for a reply to have any
 * effect.
 */
#include "selection/ZVCityCateVM.h"

#include "foundation/network/RequestMaker.h"
#include "foundation/state/ZVParamModel.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"
#include "selection/ChineseString.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <utility>

namespace {

// The product line whose categories keep the server's order; orderedCategories sorts those of the
// others by name.
constexpr std::int32_t kCityCateRecruitment = 100002;
constexpr std::string_view kCityCateDroppedCity = "澳门|澳門";
constexpr std::array<std::string_view, 4> kCityCateHotCities{"北京", "上海", "广州", "深圳"};
// 长 and 重 come out of the letter table as "z", though these names are read with "ch", so the sort
// first files them under "Z".
constexpr std::array<std::string_view, 5> kCityCatePolyphonic{"长春", "长葛", "重庆", "长沙", "长治"};
constexpr std::string_view kCityCateFullTime = "全职招聘";
constexpr std::string_view kCityCatePartTime = "兼职招聘";

// A function-local static is initialised once even when several threads arrive together, and it
// exists before its first use.
std::mutex& cityCateSharedMutex() {
    static std::mutex mutex;
    return mutex;
}

// Callers hold cityCateSharedMutex while they read or replace the pointer returned here by
// reference.
std::shared_ptr<ZVCityCateVM>& cityCateSharedInstance() {
    static std::shared_ptr<ZVCityCateVM> instance;
    return instance;
}

// Keeps the reply's list version under the key, or removes the key when the reply has none.
void storeListVersion(const kit::Json& payload, const char* key) {
    auto& defaults = kit::UserDefaults::standardUserDefaults();
    const kit::Json* version = payload.is_object() ? kit::jsonMember(payload, "cacheVersion") : nullptr;
    // A JSON null counts as no version. Removing the old value keeps a version from an earlier
    // reply from being paired with this one.
    if (version && !version->is_null()) {
        defaults.setObject(*version, key);
    } else {
        defaults.removeObjectForKey(key);
    }
    defaults.synchronize();
}

// One model per object of the payload's "list"; other elements are skipped.
template <class Model>
std::vector<std::shared_ptr<Model>> cityCateModelsOf(const kit::Json& payload) {
    // The parses call this only after checking that the payload is an object. A missing "list"
    // gives an empty result.
    const kit::Json* list = kit::jsonMember(payload, "list");
    return list ? Model::modelArrayWithJSON(*list) : std::vector<std::shared_ptr<Model>>();
}

// The last position of the category with that name; 0 when none has it.
std::size_t cityCateLastPosition(const ZVCateModel::List& categories, std::string_view name) {
    std::size_t position = 0;
    for (std::size_t i = 0; i < categories.size(); ++i) {
        if (categories[i] && categories[i]->catename() == name) position = i;
    }
    return position;
}

}  // namespace

std::shared_ptr<ZVCityCateVM> ZVCityCateVM::sharedCityCateVM() {
    const std::lock_guard lock(cityCateSharedMutex());
    auto& instance = cityCateSharedInstance();
    // make_shared is what lets weak_from_this find an owner later; without one, replies would be
    // dropped.
    if (!instance) instance = std::make_shared<ZVCityCateVM>();
    return instance;
}

void ZVCityCateVM::resetSharedCityCateVMForTests() {
    const std::lock_guard lock(cityCateSharedMutex());
    // Only the shared reference goes away; a caller that still holds the old loader keeps it
    // alive.
    cityCateSharedInstance().reset();
}

std::int32_t ZVCityCateVM::userIsAgency() const {
    const auto user = ZVParamModel::sharedParamModel()->user();
    // Without a signed-in user the result is 0, which the city sort treats as a non-agency user.
    return user ? user->isAgency : 0;
}

std::int32_t ZVCityCateVM::userProductLine() const {
    const auto user = ZVParamModel::sharedParamModel()->user();
    return user ? user->productLine : 0;
}

void ZVCityCateVM::requestCity(CityResult result) {
    // The agency flag is read when the request starts, whereas the sort reads it again when the
    // reply is parsed.
    RequestMaker::getCityList(
        userIsAgency(),
        [weak = weak_from_this(), result = std::move(result)](const kit::Json& payload) {
            // If the loader is gone by the time the reply arrives, neither the stored version nor
            // any list changes, and the callback is not run.
            if (const auto self = weak.lock()) {
                storeListVersion(payload, RequestMaker::kCityListVersionKey);
                self->getCityModels(payload, result);
            }
        },
        [](const ZVFailure&) {});
}

void ZVCityCateVM::requestCate(CateResult result) {
    RequestMaker::getCateList(
        userProductLine(),
        [weak = weak_from_this(), result = std::move(result)](const kit::Json& payload) {
            if (const auto self = weak.lock()) {
                storeListVersion(payload, RequestMaker::kCateListVersionKey);
                self->getCateModels(payload, result);
            }
        },
        [](const ZVFailure&) {});
}

void ZVCityCateVM::requestFullCity(CityResult result) {
    // Unlike the other two requests, this one passes nothing about the user.
    RequestMaker::getAllCityListSuccess(
        [weak = weak_from_this(), result = std::move(result)](const kit::Json& payload) {
            if (const auto self = weak.lock()) {
                storeListVersion(payload, RequestMaker::kAllCityListVersionKey);
                self->getFullCityModels(payload, result);
            }
        },
        [](const ZVFailure&) {});
}

void ZVCityCateVM::getCityModels(const kit::Json& payload, CityResult result) {
    {
        // The mutex is not recursive, so nothing called in this block may take lock_ again.
        const std::lock_guard lock(lock_);
        cityModels_ = CityList();
        if (payload.is_object()) {
            cityModels_ = cityCateModelsOf<ZVCityModel>(payload);
            sortCityByPinyinWithArry(cityModels_, sortedCityArray_, cityLetterArray_);
        }
    }
    deliver(&ZVCityCateVM::cityModels_, std::move(result));
}

void ZVCityCateVM::getFullCityModels(const kit::Json& payload, CityResult result) {
    {
        const std::lock_guard lock(lock_);
        fullCityModels_ = CityList();
        if (payload.is_object()) {
            fullCityModels_ = cityCateModelsOf<ZVCityModel>(payload);
            // The stored sections and titles are optionals, so the sort fills plain locals that
            // are then moved in; this is also what first makes the two fields present.
            CitySections sections;
            Letters letters;
            sortCityByPinyinWithArry(fullCityModels_, sections, letters);
            sortedFullCityArray_ = std::move(sections);
            cityFullLetterArray_ = std::move(letters);
        }
    }
    deliver(&ZVCityCateVM::fullCityModels_, std::move(result));
}

void ZVCityCateVM::getCateModels(const kit::Json& payload, CateResult result) {
    {
        const std::lock_guard lock(lock_);
        cateModels_ = CateList();
        if (payload.is_object()) cateModels_ = orderedCategories(cityCateModelsOf<ZVCateModel>(payload));
    }
    deliver(&ZVCityCateVM::cateModels_, std::move(result));
}

// Passing a pointer to member instead of the list delays the read until the callback runs. If two
// parses finish before the queue gets to the first callback, both callbacks receive the second
// list. An empty callback is accepted and skipped.
template <class List>
void ZVCityCateVM::deliver(List ZVCityCateVM::*list, std::function<void(const List&)> result) {
    kit::Runtime::current().mainQueue().async([weak = weak_from_this(), list, result = std::move(result)] {
        const auto self = weak.lock();
        if (self && result) result((*self).*list);
    });
}

bool ZVCityCateVM::isMutablePinyinCity(const std::string& cityname) {
    return std::find(kCityCatePolyphonic.begin(), kCityCatePolyphonic.end(), cityname) != kCityCatePolyphonic.end();
}

// Splits the cities into hot ones and the rest, groups the rest by letter, and looks each grouped
// name up again to get its model. It runs under lock_ when called from the parses, and it
// overwrites both outputs.
void ZVCityCateVM::sortCityByPinyinWithArry(const CityList& cities, CitySections& sections, Letters& letters) const {
    sections = CitySections();
    CityList hot;
    std::map<std::string, std::shared_ptr<ZVCityModel>> byName;
    std::vector<std::string> names;
    for (const auto& city : cities) {
        if (!city) continue;
        const std::string& name = city->cityname;
        if (std::find(kCityCateHotCities.begin(), kCityCateHotCities.end(), name) != kCityCateHotCities.end()) {
            hot.push_back(city);
        } else if (name != kCityCateDroppedCity) {
            // The letter groups hand back trimmed names, so the table is keyed by those.
            byName[kit::trimWhitespaceAndNewlines(name)] = city;
            // Hot cities never enter names, so they appear in the front section and not under
            // their letters as well.
            names.push_back(name);
        }
    }
    const bool withHot = userIsAgency() == 0;
    // The hot section is added even when it is empty, because its title below depends on the same
    // flag. Adding one without the other would shift every title by one section.
    if (withHot) sections.push_back(ZVCityModel::sortByCityId(hot));
    // Titles and groups must come from the same names, since only their order ties them together.
    letters = ChineseString::IndexArray(names);
    if (withHot) letters.insert(letters.begin(), kHotTitle);
    for (const auto& group : ChineseString::LetterSortArray(names)) {
        CityList section;
        section.reserve(group.size());
        for (const auto& name : group) {
            const auto found = byName.find(name);
            if (found != byName.end()) section.push_back(found->second);
        }
        sections.push_back(std::move(section));
    }
    sections = solveMutablePinyin(sections, letters);
}

// Works on a copy and returns it. With titles 热门, B, C, Z the "C" section is p = 2 and last = 3,
// so 重庆 leaves section 3 and is appended to section 2. When no title is "C", the copy comes back
// unchanged.
ZVCityCateVM::CitySections ZVCityCateVM::solveMutablePinyin(const CitySections& sections, const Letters& letters) {
    CitySections solved = sections;
    if (solved.empty()) return solved;
    const auto c = std::find(letters.begin(), letters.end(), "C");
    if (c == letters.end()) return solved;
    const auto p = static_cast<std::size_t>(c - letters.begin());
    const std::size_t last = solved.size() - 1;
    // Section "C" must lie after the first section and before the last one it takes from.
    if (p == 0 || p >= last) return solved;
    // This reference stays valid because only inner lists change below; the outer vector is never
    // resized.
    CityList& tail = solved[last];
    CityList moved;
    for (const auto& city : tail) {
        if (city && isMutablePinyinCity(city->cityname)) moved.push_back(city);
    }
    if (moved.empty()) return solved;
    solved[p].insert(solved[p].end(), moved.begin(), moved.end());
    // The same test that filled moved now removes those cities, so each ends up in one section. A
    // last section left empty is kept, which preserves the match with the titles.
    tail.erase(std::remove_if(tail.begin(), tail.end(),
                              [](const auto& city) { return city && isMutablePinyinCity(city->cityname); }),
               tail.end());
    return solved;
}

ZVCityCateVM::CateList ZVCityCateVM::orderedCategories(CateList categories) const {
    if (userProductLine() != kCityCateRecruitment) return ZVCateModel::sortByCateName(categories);
    const std::size_t fullTime = cityCateLastPosition(categories, kCityCateFullTime);
    const std::size_t partTime = cityCateLastPosition(categories, kCityCatePartTime);
    // With 兼职招聘 at 1 and 全职招聘 at 4 the two trade places and the rest stay put. For an empty list
    // both positions are 0, so nothing is indexed.
    if (fullTime > partTime) std::swap(categories[fullTime], categories[partTime]);
    return categories;
}
