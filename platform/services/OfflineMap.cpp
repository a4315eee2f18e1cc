/*
 * Keeps a download record for each built-in city and simulates downloads through the main loop.
 * start() marks a record as downloading and posts finish(), which completes it and tells the
 * delegate. Records are created in the constructor and never removed, so an id that start()
 * accepted stays valid.
 */
#include "platform/services/OfflineMap.h"

#include "platform/core/RunLoop.h"
#include "platform/core/Runtime.h"

#include <array>

namespace kit {
namespace {

// The cities whose offline maps the component offers, with the component's own city ids.
constexpr std::array<std::string_view, 40> kCities = {
    "北京", "上海", "天津", "重庆", "广州", "深圳", "杭州", "南京", "苏州", "武汉",
    "成都", "西安", "长沙", "郑州", "济南", "青岛", "沈阳", "大连", "哈尔滨", "长春",
    "石家庄", "太原", "合肥", "福州", "厦门", "南昌", "南宁", "昆明", "贵阳", "兰州",
    "西宁", "银川", "乌鲁木齐", "呼和浩特", "拉萨", "海口", "宁波", "无锡", "东莞", "佛山",
};
// Ids follow the order of the list: the first city gets 101, the third 103 and the fortieth 140.
// Inserting a city anywhere but at the end would shift the ids after it.
constexpr int kFirstCityID = 101;

}  // namespace

std::shared_ptr<OfflineMap> OfflineMap::create() {
    return std::shared_ptr<OfflineMap>(new OfflineMap(Runtime::current().mainLoop()));
}

OfflineMap::OfflineMap(RunLoop& mainLoop) : mainLoop_(mainLoop) {
    int cityID = kFirstCityID;
    for (const auto name : kCities) {
        records_.emplace(cityID, UpdateRecord{cityID, std::string(name), kStatusNotDownloaded, 0});
        ++cityID;
    }
}

OfflineMap::~OfflineMap() = default;

void OfflineMap::setDelegate(std::weak_ptr<OfflineMapDelegate> delegate) {
    delegate_ = std::move(delegate);
}

std::vector<OfflineMap::SearchRecord> OfflineMap::searchCity(std::string_view cityName) const {
    std::vector<SearchRecord> found;
    for (const auto& [cityID, record] : records_) {
        if (record.cityName == cityName) found.push_back({cityID, record.cityName});
    }
    return found;
}

std::optional<OfflineMap::UpdateRecord> OfflineMap::getUpdateInfo(int cityID) const {
    const auto it = records_.find(cityID);
    if (it == records_.end()) return std::nullopt;
    return it->second;
}

bool OfflineMap::start(int cityID) {
    const auto it = records_.find(cityID);
    // A finished city may be started again; its ratio returns to 0 and its id is added to started_
    // once more.
    if (it == records_.end() || it->second.status == kStatusDownloading) return false;
    it->second.status = kStatusDownloading;
    it->second.ratio = 0;
    started_.push_back(cityID);
    // The weak pointer lets the manager be destroyed before the posted task runs, which then does
    // nothing.
    mainLoop_.post([weak = weak_from_this(), cityID] {
        if (auto self = weak.lock()) self->finish(cityID);
    });
    return true;
}

void OfflineMap::finish(int cityID) {
    auto& record = records_.at(cityID);
    // The record is complete before the delegate is called, so a query from the callback sees the
    // finished state.
    record.status = kStatusFinished;
    record.ratio = 100;
    if (auto delegate = delegate_.lock()) delegate->offlineMapStateChanged(kStateDownloading, cityID);
}

}  // namespace kit
