/*
 * Holds the client's current selection and keeps its forms in step: a path of models and the
 * comma-joined ids and names of that path. The conversion runs from texts to models when setUser
 * takes over a user's defaults, and from models to texts when a path is set or an item is chosen
 * at a level. Setters of observed fields store first and announce second. One mutex guards the
 * shared instance, another the user pointer alone.
 */
#include "foundation/state/ZVParamModel.h"

#include "foundation/state/ZVMapLink.h"
#include "platform/core/Text.h"

#include <utility>
#include <vector>

namespace {

struct SharedInstance {
    std::mutex mutex;
    std::shared_ptr<ZVParamModel> model;
};

SharedInstance& sharedInstance() {
    static SharedInstance instance;
    return instance;
}

std::vector<std::string> partsOf(const std::optional<std::string>& text) {
    return text ? kit::split(*text, ",") : std::vector<std::string>();
}

// One model per part of the id text, named by the matching part of the name text.
template <class Model, class Fill>
typename Model::List pathFromTexts(const std::optional<std::string>& ids,
                                   const std::optional<std::string>& names, Fill fill) {
    // The ids decide the length: ids "7,12" with names "North" give 7 "North" and 12 with an empty
    // name, and surplus names are dropped.
    const auto idParts = partsOf(ids);
    const auto nameParts = partsOf(names);
    typename Model::List path;
    path.reserve(idParts.size());
    for (std::size_t i = 0; i < idParts.size(); ++i) {
        auto model = std::make_shared<Model>();
        fill(*model, kit::intValue(idParts[i]), i < nameParts.size() ? nameParts[i] : std::string());
        path.push_back(std::move(model));
    }
    return path;
}

// The id and name texts of a path: "%i" and "%@" for the first element, ",%i" and ",%@" after.
template <class List, class Id, class Name>
std::pair<std::string, std::string> textsFromPath(const List& path, Id id, Name name) {
    std::string ids;
    std::string names;
    bool first = true;
    for (const auto& model : path) {
        if (!first) {
            ids += ',';
            names += ',';
        }
        first = false;
        // The separators are already written, so a null entry leaves an empty part and later
        // entries keep their positions: ids 3, null, 5 give "3,,5".
        if (!model) continue;
        ids += std::to_string(id(*model));
        names += name(*model);
    }
    return {std::move(ids), std::move(names)};
}

// From A, B, C, level 1 with X gives A, X, while level 3 gives A, B, C, X. A negative level cuts
// nothing and appends too.
template <class List>
void cutAndAppend(List& path, std::int32_t level, typename List::value_type model) {
    if (level >= 0 && path.size() > static_cast<std::size_t>(level)) {
        path.erase(path.begin() + level, path.end());
    }
    path.push_back(std::move(model));
}

}  // namespace

std::shared_ptr<ZVParamModel> ZVParamModel::sharedParamModel() {
    auto& shared = sharedInstance();
    std::lock_guard lock(shared.mutex);
    // Construction runs under the lock, so concurrent first callers get one instance; nothing the
    // constructor runs may call sharedParamModel, which would lock the mutex again.
    if (!shared.model) shared.model = std::make_shared<ZVParamModel>();
    return shared.model;
}

void ZVParamModel::resetSharedParamModelForTests() {
    auto& shared = sharedInstance();
    std::lock_guard lock(shared.mutex);
    // Holders of the old instance keep it alive, but it is no longer the shared one.
    shared.model.reset();
}

ZVParamModel::ZVParamModel() {
    // city_ is still null here, so setUser skips its city step; the empty paths set below replace
    // the path texts it took.
    setUser(std::make_shared<ZVUserModel>());
    city_ = std::make_shared<ZVCityModel>();
    date_ = std::make_shared<ZVDateModel>();
    setCityPathModels({});
    setCatePathModels({});
    dateModels_ = std::make_shared<ZVDateModel>()->dateModels();
    // front() needs at least one offered range.
    date_ = dateModels_.front();
}

std::shared_ptr<ZVUserModel> ZVParamModel::user() const {
    std::lock_guard lock(userMutex_);
    return user_;
}

void ZVParamModel::setUser(std::shared_ptr<ZVUserModel> user) {
    {
        std::lock_guard lock(userMutex_);
        user_ = user;
    }
    // A null user is stored as null, but the selection is then derived from a blank one.
    const ZVUserModel blank;
    const ZVUserModel& source = user ? *user : blank;

    if (city_) {
        // city_ may be the same object as an element of cityModels_ or cityPathModels_, so writing
        // the id in place would alter that list.
        auto city = std::make_shared<ZVCityModel>(*city_);
        city->cityid = source.defaultCityIdForMap;
        city_ = std::move(city);
    }

    cityFullPath_ = source.dispCityFullPath;
    cateFullPath_ = source.dispCateFullPath;
    cityFullName_ = source.dispCityFullName;
    cateFullName_ = source.dispCateFullName;

    cityPathModels_ = pathFromTexts<ZVCityModel>(
        cityFullPath_, cityFullName_, [](ZVCityModel& city, std::int32_t id, std::string name) {
            city.cityid = id;
            city.cityname = std::move(name);
        });
    catePathModels_ = pathFromTexts<ZVCateModel>(
        cateFullPath_, cateFullName_, [](ZVCateModel& cate, std::int32_t id, std::string name) {
            cate.cateid = id;
            cate.setCatename(std::move(name));
        });
}

void ZVParamModel::setDate(std::shared_ptr<ZVDateModel> date) {
    date_ = std::move(date);
    dateChanges_.set(date_);
}

void ZVParamModel::setCityFullName(std::optional<std::string> name) {
    cityFullName_ = std::move(name);
    cityFullNameChanges_.set(cityFullName_);
}

void ZVParamModel::setCateFullName(std::optional<std::string> name) {
    cateFullName_ = std::move(name);
    cateFullNameChanges_.set(cateFullName_);
}

std::optional<std::string> ZVParamModel::cateFullPath2() {
    if (!cateFullPath_) return std::nullopt;
    const auto parts = kit::split(*cateFullPath_, ",");
    // "3,14,159" gives "3,14", and "3" stays "3".
    cateFullPath2_ = parts.size() == 1 ? parts[0] : parts[0] + "," + parts[1];
    return cateFullPath2_;
}

void ZVParamModel::setCityModels(CityList cities) {
    cityModels_ = std::move(cities);
    const std::int32_t current = city_ ? city_->cityid : 0;
    for (const auto& city : cityModels_) {
        if (city && city->cityid == current) {
            // The current city becomes the list's own element, so after setUser, which changes
            // only the id, it takes on the entry's name and other fields.
            city_ = city;
            return;
        }
    }
}

void ZVParamModel::setCityPathModels(CityList path) {
    cityPathModels_ = std::move(path);
    auto [ids, names] = textsFromPath(
        cityPathModels_, [](const ZVCityModel& city) { return city.cityid; },
        [](const ZVCityModel& city) -> const std::string& { return city.cityname; });
    // The ids are stored before the names are announced, so a name observer that reads
    // cityFullPath finds the matching ids.
    setCityFullPath(std::move(ids));
    setCityFullName(std::move(names));
}

void ZVParamModel::setCatePathModels(CateList path) {
    catePathModels_ = std::move(path);
    auto [ids, names] = textsFromPath(
        catePathModels_, [](const ZVCateModel& cate) { return cate.cateid; },
        [](const ZVCateModel& cate) -> const std::string& { return cate.catename(); });
    setCateFullPath(std::move(ids));
    setCateFullName(std::move(names));
}

void ZVParamModel::cityPathModelsAddObject(std::int32_t level, std::shared_ptr<ZVCityModel> city) {
    if (!city) return;
    if (level == 0) {
        // The current city changes before the texts are announced, so observers already see it.
        // Deeper levels leave it alone.
        city_ = city;
        if (auto map = ZVMapLink::shared()) map->downloadCityMap(city->cityname);
    }
    CityList path = cityPathModels_;
    cutAndAppend(path, level, std::move(city));
    setCityPathModels(std::move(path));
}

void ZVParamModel::catePathModelsAddObject(std::int32_t level, std::shared_ptr<ZVCateModel> cate) {
    if (!cate) return;
    CateList path = catePathModels_;
    cutAndAppend(path, level, std::move(cate));
    setCatePathModels(std::move(path));
}

void ZVParamModel::setRequestData(bool requestData) {
    requestData_ = requestData;
    requestDataChanges_.set(requestData_);
}

kit::Subscription ZVParamModel::observeCityFullName(TextObserver observer) {
    // The observable calls back with two arguments; this wrapper, like those in the three methods
    // below, passes on just the second, the value.
    return cityFullNameChanges_.observe(
        [observer = std::move(observer)](const auto&, const auto& name) { observer(name); });
}

kit::Subscription ZVParamModel::observeCateFullName(TextObserver observer) {
    return cateFullNameChanges_.observe(
        [observer = std::move(observer)](const auto&, const auto& name) { observer(name); });
}

kit::Subscription ZVParamModel::observeDate(
    std::function<void(const std::shared_ptr<ZVDateModel>&)> observer) {
    return dateChanges_.observe(
        [observer = std::move(observer)](const auto&, const auto& date) { observer(date); });
}

kit::Subscription ZVParamModel::observeRequestData(std::function<void(bool)> observer) {
    return requestDataChanges_.observe(
        [observer = std::move(observer)](const auto&, bool value) { observer(value); });
}
