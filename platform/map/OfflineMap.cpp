/*
 * Downloads city maps tile by tile into one file per city and serves tiles from the files that are
 * not being written. start() creates a job and posts the first pump; pump keeps a limited number
 * of requests in flight, and each answer goes to received, which batches good tiles, requeues
 * failures and pumps again. flush writes a batch and stop ends the job, closing the writer before
 * a reader opens. A city with a job has no reader, so its tiles are unavailable until the job
 * stops.
 */
#include "platform/map/OfflineMap.h"

#include "platform/core/Files.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Runtime.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/map/OfflineCityDownload.h"

#include <array>
#include <span>
#include <variant>

namespace kit {
namespace {

struct OfflineCityEntry {
    std::string_view name;
    double latitude;
    double longitude;
};

// The cities whose offline maps the component offers, with their centres; ids count from
// kFirstCityID in this order.
constexpr std::array<OfflineCityEntry, 40> kOfflineCities = {{
    {"北京", 39.9042, 116.4074},   {"上海", 31.2304, 121.4737},   {"天津", 39.3434, 117.3616},
    {"重庆", 29.5630, 106.5516},   {"广州", 23.1291, 113.2644},   {"深圳", 22.5431, 114.0579},
    {"杭州", 30.2741, 120.1551},   {"南京", 32.0603, 118.7969},   {"苏州", 31.2990, 120.5853},
    {"武汉", 30.5928, 114.3055},   {"成都", 30.5728, 104.0668},   {"西安", 34.3416, 108.9398},
    {"长沙", 28.2282, 112.9388},   {"郑州", 34.7466, 113.6254},   {"济南", 36.6512, 117.1201},
    {"青岛", 36.0671, 120.3826},   {"沈阳", 41.8057, 123.4315},   {"大连", 38.9140, 121.6147},
    {"哈尔滨", 45.8038, 126.5350}, {"长春", 43.8171, 125.3235},   {"石家庄", 38.0428, 114.5149},
    {"太原", 37.8706, 112.5489},   {"合肥", 31.8206, 117.2272},   {"福州", 26.0745, 119.2965},
    {"厦门", 24.4798, 118.0894},   {"南昌", 28.6820, 115.8579},   {"南宁", 22.8170, 108.3665},
    {"昆明", 24.8801, 102.8329},   {"贵阳", 26.6470, 106.6302},   {"兰州", 36.0611, 103.8343},
    {"西宁", 36.6171, 101.7782},   {"银川", 38.4872, 106.2309},   {"乌鲁木齐", 43.8256, 87.6168},
    {"呼和浩特", 40.8424, 111.7490}, {"拉萨", 29.6520, 91.1721},  {"海口", 20.0440, 110.1999},
    {"宁波", 29.8683, 121.5440},   {"无锡", 31.4912, 120.3119},   {"东莞", 23.0207, 113.7518},
    {"佛山", 23.0215, 113.1214},
}};
// Ids follow from list positions, 101 for the first city and 140 for the last, and they also name
// the files on disk. Inserting or reordering entries would attach existing files to other cities,
// so new ones belong at the end.
constexpr int kFirstCityID = 101;

// Judges the content itself, so that a text or error page sent with status 200 is not stored as a
// tile.
bool offlineLooksLikeImage(const std::string& body) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
    return ImageCodec::sniff(bytes) != ImageCodec::Format::Unknown;
}

}  // namespace

// The state of one running download. A key moves from queue to loading, and its data then waits in
// pending until a batch is written; a failed key returns to the queue with its count in failures.
// The job exists only while the city is Downloading.
struct OfflineMap::Job {
    std::unique_ptr<OfflineCityDownload> download;
    std::deque<TileKey> queue;
    std::set<TileKey> loading;
    std::vector<MBTilesFile::Tile> pending;
    std::map<TileKey, int> failures;
};

std::shared_ptr<OfflineMap> OfflineMap::create() {
    auto& runtime = Runtime::current();
    Configuration configuration;
    configuration.folder = runtime.dataFolder().root() / "OfflineMaps";
    configuration.urlTemplate = runtime.settings().string("map.tileUrl").value_or("");
    // A radius outside 0 to 50 km is ignored rather than clamped: a setting of 80 leaves the
    // default of 3.
    if (const auto radius = runtime.settings().number("map.offlineRadiusKm"); radius && *radius > 0 && *radius <= 50) {
        configuration.radiusKm = *radius;
    }
    return create(std::move(configuration), TileLoader::sharedSessionFetch());
}

std::shared_ptr<OfflineMap> OfflineMap::create(Configuration configuration, TileLoader::Fetch fetch) {
    // The object must be owned by a shared_ptr, since start and pump take weak references to it
    // for their callbacks.
    std::shared_ptr<OfflineMap> map(new OfflineMap(std::move(configuration), std::move(fetch), Runtime::current().mainLoop()));
    map->scan();
    return map;
}

OfflineMap::OfflineMap(Configuration configuration, TileLoader::Fetch fetch, RunLoop& mainLoop)
    : configuration_(std::move(configuration)), fetch_(std::move(fetch)), mainLoop_(mainLoop) {
    int cityID = kFirstCityID;
    for (const auto& entry : kOfflineCities) {
        cities_.emplace(cityID, City{{cityID, std::string(entry.name), kStatusNotDownloaded, 0},
                                     {entry.latitude, entry.longitude}});
        ++cityID;
    }
}

// Defined here because destroying the jobs needs the complete Job type, which the header only
// declares.
OfflineMap::~OfflineMap() = default;

void OfflineMap::setDelegate(std::weak_ptr<OfflineMapDelegate> delegate) { delegate_ = std::move(delegate); }

std::filesystem::path OfflineMap::fileFor(int cityID) const {
    return configuration_.folder / (std::to_string(cityID) + ".mbtiles");
}

// The files left by earlier runs: complete ones are Finished, the others Suspended at their share.
void OfflineMap::scan() {
    for (auto& [cityID, city] : cities_) {
        const auto file = fileFor(cityID);
        if (!Files::exists(file)) continue;
        std::string error;
        auto tiles = MBTilesFile::open(file, MBTilesFile::Mode::ReadOnly, error);
        if (!tiles) {
            // The city stays NotDownloaded, and its file name is free for a new download.
            Files::moveAsideCorrupt(file);
            continue;
        }
        if (tiles->metadata("state") == std::string("complete")) {
            city.record.status = kStatusFinished;
            city.record.ratio = 100;
        } else {
            // The share is measured against a plan made with the current configuration: 90 tiles
            // of 360 planned give 25. It stops at 99 because the file lacks its completion mark,
            // and an empty plan gives 0 instead of a division by zero.
            const auto planned = OfflineCityDownload::plan({city.record.cityName, city.center, configuration_.radiusKm,
                                                            configuration_.minZoom, configuration_.maxZoom})
                                     .size();
            city.record.status = kStatusSuspended;
            city.record.ratio = planned ? static_cast<int>(std::min<std::size_t>(99, tiles->tileCount() * 100 / planned)) : 0;
        }
        // Partial files get a reader as well, so the tiles they hold can already be served.
        readers_[cityID] = std::move(tiles);
    }
}

std::vector<OfflineMap::SearchRecord> OfflineMap::searchCity(std::string_view cityName) const {
    std::vector<SearchRecord> found;
    for (const auto& [cityID, city] : cities_) {
        if (city.record.cityName == cityName) found.push_back({cityID, city.record.cityName});
    }
    return found;
}

std::optional<OfflineMap::UpdateRecord> OfflineMap::getUpdateInfo(int cityID) const {
    const auto it = cities_.find(cityID);
    if (it == cities_.end()) return std::nullopt;
    return it->second.record;
}

bool OfflineMap::start(int cityID) {
    const auto it = cities_.find(cityID);
    if (it == cities_.end()) return false;
    auto& city = it->second;
    if (city.record.status == kStatusDownloading || city.record.status == kStatusFinished) return false;
    if (!Files::createDirectories(configuration_.folder)) return false;

    // The reader is closed before the same file is opened for writing; stop opens a new one.
    readers_.erase(cityID);
    std::string error;
    const OfflineCityDownload::Area area{city.record.cityName, city.center, configuration_.radiusKm, configuration_.minZoom,
                                         configuration_.maxZoom};
    auto download = OfflineCityDownload::open(fileFor(cityID), area, error);
    if (!download) {
        // A damaged file is set aside (nothing is deleted) so that the next start begins afresh.
        Files::moveAsideCorrupt(fileFor(cityID));
        // Posted so that the delegate is not called from inside start(). The weak reference lets
        // the manager die before the report runs.
        mainLoop_.post([weak = weak_from_this(), cityID] {
            if (auto self = weak.lock()) self->report(kStateBadPackage, cityID);
        });
        return false;
    }
    auto job = std::make_unique<Job>();
    // Asking for the total hands out all missing tiles at once. If none is missing the queue is
    // empty, and the first pump goes straight to the finish.
    const auto missing = download->nextMissing(download->total());
    job->queue.assign(missing.begin(), missing.end());
    city.record.status = kStatusDownloading;
    city.record.ratio = download->percent();
    job->download = std::move(download);
    jobs_[cityID] = std::move(job);
    // A city that is suspended and started again appears once for each accepted start.
    started_.push_back(cityID);
    // Work and reports begin on a later pass of the loop, never inside start().
    mainLoop_.post([weak = weak_from_this(), cityID] {
        if (auto self = weak.lock()) self->pump(cityID);
    });
    return true;
}

void OfflineMap::pump(int cityID) {
    const auto it = jobs_.find(cityID);
    // The job may have been stopped since this pass was arranged.
    if (it == jobs_.end()) return;
    Job& job = *it->second;
    // Tops the requests up to the limit; each answer frees one place and leads back here.
    while (job.loading.size() < configuration_.maxConcurrentLoads && !job.queue.empty()) {
        const TileKey key = job.queue.front();
        job.queue.pop_front();
        const auto url = TileLoader::tileURL(configuration_.urlTemplate, key);
        if (!url || !fetch_) {
            // Without a URL or a fetch function no tile can be loaded, so the city is suspended
            // and can be started again later.
            stop(cityID, kStatusSuspended);
            return;
        }
        job.loading.insert(key);
        HttpRequest request;
        request.url = *url;
        request.timeout = configuration_.timeout;
        fetch_(std::move(request), [weak = weak_from_this(), cityID, key](HttpResult result) {
            if (auto self = weak.lock()) self->received(cityID, key, std::move(result));
        });
    }
    // Nothing is waiting or in flight, so the last, usually partial batch is written: with batches
    // of 16, 50 tiles leave 2 for this flush.
    if (job.loading.empty() && job.queue.empty()) {
        flush(cityID, job);
        // A failed write makes flush stop the job, which destroys it, so the map is checked before
        // job is used again.
        if (jobs_.contains(cityID)) stop(cityID, job.download->isComplete() ? kStatusFinished : kStatusSuspended);
    }
}

void OfflineMap::received(int cityID, TileKey key, HttpResult result) {
    const auto it = jobs_.find(cityID);
    // Answers to requests still in flight when the job stopped end up here and are dropped.
    if (it == jobs_.end()) return;
    Job& job = *it->second;
    job.loading.erase(key);
    auto* response = std::get_if<HttpResponse>(&result);
    const bool good = response && response->statusCode == 200 && !response->body.empty() &&
                      response->body.size() <= configuration_.maxTileBytes && offlineLooksLikeImage(response->body);
    if (good) {
        job.pending.emplace_back(key, std::move(response->body));
        if (job.pending.size() >= configuration_.batchSize) flush(cityID, job);
    } else if (++job.failures[key] < configuration_.attempts) {
        job.queue.push_back(key);
    } else {
        // Good tiles still waiting are written first, so that suspending does not lose them.
        flush(cityID, job);
        if (jobs_.contains(cityID)) stop(cityID, kStatusSuspended);
        return;
    }
    if (jobs_.contains(cityID)) pump(cityID);
}

// Writes the waiting tiles as one batch. It may end the job, after which the reference passed in
// is dead; callers look the city up in jobs_ before going on.
void OfflineMap::flush(int cityID, Job& job) {
    if (job.pending.empty()) return;
    const bool stored = job.download->store(job.pending);
    // Cleared even after a failed write: those tiles are still missing from the file, so the next
    // start requests them again.
    job.pending.clear();
    if (!stored) {
        stop(cityID, kStatusSuspended);
        return;
    }
    auto& record = cities_.at(cityID).record;
    const int ratio = job.download->percent();
    // Reports only when the whole percentage moves. The final step is left to stop, which sets the
    // finished status and reports it once.
    if (ratio != record.ratio && !job.download->isComplete()) {
        record.ratio = ratio;
        report(kStateDownloading, cityID);
    }
}

void OfflineMap::stop(int cityID, int status) {
    const auto it = jobs_.find(cityID);
    if (it == jobs_.end()) return;
    auto& record = cities_.at(cityID).record;
    record.status = status;
    // Read before the job is erased, since the download that knows the percentage goes with it.
    record.ratio = it->second->download->percent();
    jobs_.erase(it);  // the writer closes; what it committed stays
    openReader(cityID);
    // Comes last so that the delegate, on asking for the record, sees the final status and ratio.
    // The type is the same for finished and suspended cities; the record tells them apart.
    report(kStateDownloading, cityID);
}

void OfflineMap::openReader(int cityID) {
    std::string error;
    // If the file cannot be opened the city simply has no reader, and tileData passes it over.
    if (auto tiles = MBTilesFile::open(fileFor(cityID), MBTilesFile::Mode::ReadOnly, error)) {
        readers_[cityID] = std::move(tiles);
    }
}

void OfflineMap::report(int type, int state) {
    // The delegate is held weakly: one that is unset or already gone is skipped, and its owner
    // must keep it alive.
    if (auto delegate = delegate_.lock()) delegate->offlineMapStateChanged(type, state);
}

std::optional<std::string> OfflineMap::tileData(TileKey key) const {
    // Readers are tried in order of city id, so where the areas of two cities overlap, the lower
    // id answers first.
    for (const auto& [cityID, reader] : readers_) {
        if (auto data = reader->tile(key)) return data;
    }
    return std::nullopt;
}

}  // namespace kit
