#pragma once

#include "foundation/state/ZVCateModel.h"
#include "foundation/state/ZVCityModel.h"
#include "foundation/ui/ZVBaseVM.h"
#include "platform/core/Json.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The one shared loader of the three selection lists: the signed-in user's cities, all cities and
// the categories of the user's product line. Each load sends its list request, keeps the list
// version the reply reports in the user defaults (the request builder sends it with the next
// request of that list), turns the reply into models and orders them for the pickers:
//   - cities into letter sections, with a section of the hot cities (北京, 上海, 广州, 深圳 by id) in
//     front for a non-agency user, titled "热门"; "澳门|澳門" is left out, and the cities whose
//     first character reads differently in their name (长春, 长葛, 重庆, 长沙, 长治) move from the
//     last section to the end of section "C";
//   - categories in pinyin order, or for the recruitment product line in the server's order with
//     "全职招聘" before "兼职招聘".
//
// The requests may start on any thread. Replies are parsed on the main thread under the loader's
// lock; the result callback is then queued on the main queue and receives the list as it stands
// when it runs. A failed request calls nothing back and changes nothing. The fields are read on
// the main thread without the lock.
class ZVCityCateVM : public ZVBaseVM, public std::enable_shared_from_this<ZVCityCateVM> {
public:
    using CityList = ZVCityModel::List;
    using CateList = ZVCateModel::List;
    using CitySections = std::vector<CityList>;
    using Letters = std::vector<std::string>;
    using CityResult = std::function<void(const CityList& cities)>;
    using CateResult = std::function<void(const CateList& categories)>;

    static constexpr const char* kHotTitle = "热门";

    // The shared loader, made on first use (from any thread, once).
    static std::shared_ptr<ZVCityCateVM> sharedCityCateVM();
    // Drops the shared loader, so that the next sharedCityCateVM makes a fresh one.
    static void resetSharedCityCateVMForTests();

    ZVCityCateVM() = default;

    // The user's cities ("cacheVersion_citylist"); the callback receives cityModels.
    void requestCity(CityResult result);
    // The categories of the user's product line ("cacheVersion_catelist"); receives cateModels.
    void requestCate(CateResult result);
    // All cities ("cacheVersion_allcitylist"); receives fullCityModels.
    void requestFullCity(CityResult result);

    // The parses of a success payload: the list is replaced by the payload's models (elements of
    // "list" that are not objects are skipped) and ordered; a payload that is not an object
    // leaves the list empty and the sections as they were. The callback is queued either way.
    void getCityModels(const kit::Json& payload, CityResult result);
    void getFullCityModels(const kit::Json& payload, CityResult result);
    void getCateModels(const kit::Json& payload, CateResult result);

    // Whether the name is one of the cities that the first-letter table files under "Z".
    static bool isMutablePinyinCity(const std::string& cityname);

    const CityList& cityModels() const { return cityModels_; }
    void setCityModels(CityList cities) { cityModels_ = std::move(cities); }
    const CityList& fullCityModels() const { return fullCityModels_; }
    void setFullCityModels(CityList cities) { fullCityModels_ = std::move(cities); }
    const CateList& cateModels() const { return cateModels_; }
    void setCateModels(CateList categories) { cateModels_ = std::move(categories); }

    // The sections of the user's cities and their index titles, title i naming section i.
    const CitySections& sortedCityArray() const { return sortedCityArray_; }
    void setSortedCityArray(CitySections sections) { sortedCityArray_ = std::move(sections); }
    const Letters& cityLetterArray() const { return cityLetterArray_; }
    void setCityLetterArray(Letters letters) { cityLetterArray_ = std::move(letters); }
    // The same for all cities; absent until the first full list arrives.
    const std::optional<CitySections>& sortedFullCityArray() const { return sortedFullCityArray_; }
    void setSortedFullCityArray(std::optional<CitySections> sections) { sortedFullCityArray_ = std::move(sections); }
    const std::optional<Letters>& cityFullLetterArray() const { return cityFullLetterArray_; }
    void setCityFullLetterArray(std::optional<Letters> letters) { cityFullLetterArray_ = std::move(letters); }

private:
    // The signed-in user's agency flag and product line, read safely from any thread.
    std::int32_t userIsAgency() const;
    std::int32_t userProductLine() const;

    // The sections and titles of a city list.
    void sortCityByPinyinWithArry(const CityList& cities, CitySections& sections, Letters& letters) const;
    // Moves the polyphonic cities from the last section to the end of section "C".
    static CitySections solveMutablePinyin(const CitySections& sections, const Letters& letters);
    // The category order of the user's product line.
    CateList orderedCategories(CateList categories) const;

    // Queues the callback on the main queue with the list it names, read when it runs.
    template <class List>
    void deliver(List ZVCityCateVM::*list, std::function<void(const List&)> result);

    std::mutex lock_;  // held by each parse from start to end
    CityList cityModels_;
    CityList fullCityModels_;
    CateList cateModels_;
    CitySections sortedCityArray_;
    std::optional<CitySections> sortedFullCityArray_;
    Letters cityLetterArray_;
    std::optional<Letters> cityFullLetterArray_;
};
