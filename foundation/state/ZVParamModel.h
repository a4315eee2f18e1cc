#pragma once

#include "foundation/state/ZVCateModel.h"
#include "foundation/state/ZVCityModel.h"
#include "foundation/state/ZVDateModel.h"
#include "foundation/state/ZVUserModel.h"
#include "platform/core/Observable.h"
#include "platform/core/Subscription.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The session and the current selection of the whole client, in memory only: whether a
// salesperson is signed in, the user, the last known position, the chosen city, category path
// and date range with their text forms, the lists the filter bar offers, and the reload toggle.
//
// Main thread only, except `user` and the position, which any thread may read and write: a
// reader gets the old or the new value, never a mix, and a user it holds stays valid.
//
// Four fields are observable: every call of their setters, and every rebuild of the path texts by
// setCityPathModels and setCatePathModels, is announced to their observers, a repeated value
// included. setUser stores its texts without announcing them.
class ZVParamModel {
public:
    using CityList = ZVCityModel::List;
    using CateList = ZVCateModel::List;
    using DateList = ZVDateModel::List;
    using TextObserver = std::function<void(const std::optional<std::string>&)>;

    // The shared instance, made on first use (from any thread, once).
    static std::shared_ptr<ZVParamModel> sharedParamModel();
    // Drops the shared instance, so that the next sharedParamModel makes a fresh one.
    static void resetSharedParamModelForTests();

    // The blank state of a new launch: signed out, a blank user, city and position, empty paths
    // (empty, not absent, texts) and lists, and the first offered date range.
    ZVParamModel();
    ZVParamModel(const ZVParamModel&) = delete;
    ZVParamModel& operator=(const ZVParamModel&) = delete;

    bool isLogin() const { return isLogin_; }
    void setIsLogin(bool isLogin) { isLogin_ = isLogin; }

    std::shared_ptr<ZVUserModel> user() const;
    // Stores the user and derives the starting selection from it: the current city takes the
    // user's defaultCityIdForMap (as a copy of the current city, so that no list element
    // changes), the four path texts take the user's, without announcement, and the two path lists
    // are rebuilt from the texts. A name text with fewer parts than its id text gives empty names
    // for the missing parts.
    void setUser(std::shared_ptr<ZVUserModel> user);

    const std::shared_ptr<ZVCityModel>& city() const { return city_; }
    void setCity(std::shared_ptr<ZVCityModel> city) { city_ = std::move(city); }

    const std::shared_ptr<ZVDateModel>& date() const { return date_; }
    void setDate(std::shared_ptr<ZVDateModel> date);  // observed

    double userLatitude() const { return userLatitude_.load(); }
    void setUserLatitude(double latitude) { userLatitude_.store(latitude); }
    double userLongitude() const { return userLongitude_.load(); }
    void setUserLongitude(double longitude) { userLongitude_.store(longitude); }

    // Ids of the selected paths, decimal, joined by ",".
    const std::optional<std::string>& cityFullPath() const { return cityFullPath_; }
    void setCityFullPath(std::optional<std::string> path) { cityFullPath_ = std::move(path); }
    const std::optional<std::string>& cateFullPath() const { return cateFullPath_; }
    void setCateFullPath(std::optional<std::string> path) { cateFullPath_ = std::move(path); }
    // Names of the selected paths joined by ",". Observed.
    const std::optional<std::string>& cityFullName() const { return cityFullName_; }
    void setCityFullName(std::optional<std::string> name);
    const std::optional<std::string>& cateFullName() const { return cateFullName_; }
    void setCateFullName(std::optional<std::string> name);

    // The first two ids of cateFullPath joined by "," (the one id of a one-level path), stored
    // and returned; nothing for an absent cateFullPath, which leaves the stored value.
    std::optional<std::string> cateFullPath2();

    const CityList& cityModels() const { return cityModels_; }
    // Stores the list and makes its first top-level entry with the current city's id the current
    // city; without such an entry the city stays.
    void setCityModels(CityList cities);
    const CateList& cateModels() const { return cateModels_; }
    void setCateModels(CateList categories) { cateModels_ = std::move(categories); }
    const DateList& dateModels() const { return dateModels_; }
    void setDateModels(DateList dates) { dateModels_ = std::move(dates); }

    // The selected paths, index = level.
    const CityList& cityPathModels() const { return cityPathModels_; }
    // Stores the path and rebuilds cityFullPath and cityFullName from it (announced).
    void setCityPathModels(CityList path);
    const CateList& catePathModels() const { return catePathModels_; }
    void setCatePathModels(CateList path);

    // Chooses an item at a level of the path: the entries from that level on are dropped, the item
    // appended and the texts rebuilt (announced); a level beyond the path appends. At level 0 the
    // city also becomes the current city and its offline map is asked for. A null item does
    // nothing.
    void cityPathModelsAddObject(std::int32_t level, std::shared_ptr<ZVCityModel> city);
    void catePathModelsAddObject(std::int32_t level, std::shared_ptr<ZVCateModel> cate);

    // The reload toggle: the value means nothing, each set does. Observed.
    bool requestData() const { return requestData_; }
    void setRequestData(bool requestData);

    [[nodiscard]] kit::Subscription observeCityFullName(TextObserver observer);
    [[nodiscard]] kit::Subscription observeCateFullName(TextObserver observer);
    [[nodiscard]] kit::Subscription observeDate(
        std::function<void(const std::shared_ptr<ZVDateModel>&)> observer);
    [[nodiscard]] kit::Subscription observeRequestData(std::function<void(bool)> observer);

private:
    bool isLogin_ = false;
    mutable std::mutex userMutex_;
    std::shared_ptr<ZVUserModel> user_;
    std::shared_ptr<ZVCityModel> city_;
    std::shared_ptr<ZVDateModel> date_;
    std::atomic<double> userLatitude_{0};
    std::atomic<double> userLongitude_{0};
    std::optional<std::string> cityFullPath_;
    std::optional<std::string> cateFullPath_;
    std::optional<std::string> cityFullName_;
    std::optional<std::string> cateFullName_;
    std::optional<std::string> cateFullPath2_;
    CityList cityModels_;
    CateList cateModels_;
    DateList dateModels_;
    CityList cityPathModels_;
    CateList catePathModels_;
    bool requestData_ = false;

    // Announcements of the observed fields; the values themselves live above.
    kit::Observable<std::optional<std::string>> cityFullNameChanges_;
    kit::Observable<std::optional<std::string>> cateFullNameChanges_;
    kit::Observable<std::shared_ptr<ZVDateModel>> dateChanges_;
    kit::Observable<bool> requestDataChanges_;
};
