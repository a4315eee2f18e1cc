/*
 * Turns a city's centre, radius and zoom range into a list of tiles, and tracks which of them an
 * MBTiles file still lacks. Opening the file subtracts what it already holds from the plan, so
 * resuming needs no other record of progress. From then on the missing list is the shared state:
 * nextMissing reads it, and store shrinks it after a successful write. When the list runs empty
 * the file is marked complete, and both conditions together make the download complete.
 */
#include "platform/map/OfflineCityDownload.h"

#include "platform/core/Text.h"
#include "platform/map/MercatorProjection.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace kit {
namespace {

constexpr const char* kOfflineStateKey = "state";
constexpr const char* kOfflineComplete = "complete";

// The degrees of latitude and longitude that `km` spans at the latitude.
std::pair<double, double> offlineSpan(double latitude, double km) {
    const double latitudeDegrees = km / 111.32;
    // The floor keeps the division finite near the poles, where the cosine reaches zero. At
    // latitude 39.9, 3 km gives about 0.027 degrees of latitude and 0.035 of longitude.
    const double cosine = std::max(0.01, std::cos(latitude * 3.14159265358979323846 / 180));
    return {latitudeDegrees, latitudeDegrees / cosine};
}

}  // namespace

std::vector<TileKey> OfflineCityDownload::plan(const Area& area) {
    std::vector<TileKey> keys;
    // Written as a negated comparison so that a NaN radius is refused too. An area that fails here
    // yields an empty plan, which open reports as an error.
    if (!MercatorProjection::isValid(area.center) || !(area.radiusKm > 0) || area.minZoom < 0 || area.maxZoom > 22 ||
        area.minZoom > area.maxZoom) {
        return keys;
    }
    const auto [dLat, dLon] = offlineSpan(area.center.latitude, std::min(area.radiusKm, 200.0));
    const Coordinate2D northWest{area.center.latitude + dLat, area.center.longitude - dLon};
    const Coordinate2D southEast{area.center.latitude - dLat, area.center.longitude + dLon};
    for (int z = area.minZoom; z <= area.maxZoom; ++z) {
        // The highest column and row index at this level, 8191 at zoom 13.
        const int last = (1 << z) - 1;
        const Point a = MercatorProjection::worldPoint(northWest, z);
        const Point b = MercatorProjection::worldPoint(southEast, z);
        // The tiles cover the rectangle around the circle, corners included. For centre longitude
        // 116.4074, latitude 39.9 and 3 km at zoom 13, the edges fall at about 6744.1 and 6745.7
        // tiles, so columns 6744 and 6745 are taken. The clamp keeps an edge lying exactly on the
        // world's border from giving an index one past the last.
        const int x0 = std::clamp(static_cast<int>(std::floor(a.x / MercatorProjection::kTileSize)), 0, last);
        const int x1 = std::clamp(static_cast<int>(std::floor(b.x / MercatorProjection::kTileSize)), 0, last);
        const int y0 = std::clamp(static_cast<int>(std::floor(a.y / MercatorProjection::kTileSize)), 0, last);
        const int y1 = std::clamp(static_cast<int>(std::floor(b.y / MercatorProjection::kTileSize)), 0, last);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) keys.push_back({z, x, y});
        }
    }
    return keys;
}

std::unique_ptr<OfflineCityDownload> OfflineCityDownload::open(const std::filesystem::path& file, const Area& area,
                                                               std::string& error) {
    auto tiles = MBTilesFile::open(file, MBTilesFile::Mode::ReadWrite, error);
    if (!tiles) return nullptr;
    auto keys = plan(area);
    if (keys.empty()) {
        error = "no tiles to download for " + area.name;
        return nullptr;
    }
    // A file that already has a name is taken as begun earlier, and its metadata, the state
    // included, is left as it stands.
    if (!tiles->metadata("name")) {
        const auto [dLat, dLon] = offlineSpan(area.center.latitude, area.radiusKm);
        const bool ok =
            tiles->setMetadata("name", area.name) && tiles->setMetadata("format", "png") &&
            tiles->setMetadata("type", "baselayer") && tiles->setMetadata("version", "1") &&
            tiles->setMetadata("minzoom", std::to_string(area.minZoom)) &&
            tiles->setMetadata("maxzoom", std::to_string(area.maxZoom)) &&
            tiles->setMetadata("bounds", kit::format("%f,%f,%f,%f", area.center.longitude - dLon,
                                                     area.center.latitude - dLat, area.center.longitude + dLon,
                                                     area.center.latitude + dLat)) &&
            tiles->setMetadata("center", kit::format("%f,%f,%d", area.center.longitude, area.center.latitude,
                                                     area.minZoom)) &&
            tiles->setMetadata(kOfflineStateKey, "downloading");
        if (!ok) {
            error = "cannot write the metadata of " + file.filename().string();
            return nullptr;
        }
    }
    // Counted before the stored tiles are dropped, because stored() is the difference: 400 planned
    // with 300 missing means 100 stored, or 25 percent.
    const std::size_t total = keys.size();
    std::erase_if(keys, [&](TileKey key) { return tiles->hasTile(key); });
    // A file without the state entry compares unequal and so counts as incomplete.
    const bool complete = tiles->metadata(kOfflineStateKey) == std::string(kOfflineComplete);
    auto download = std::unique_ptr<OfflineCityDownload>(new OfflineCityDownload(std::move(tiles), std::move(keys), total, complete));
    // Killed between the last batch and the mark: the mark is all that is missing.
    if (download->missing_.empty() && !download->complete_ && !download->markComplete()) {
        error = "cannot mark " + file.filename().string() + " complete";
        return nullptr;
    }
    return download;
}

int OfflineCityDownload::percent() const {
    if (total_ == 0) return 0;
    if (isComplete()) return 100;
    // Capped at 99 so that 100 is shown only once the completion mark is written as well, even
    // when no tile is missing.
    return static_cast<int>(std::min<std::size_t>(99, stored() * 100 / total_));
}

std::vector<TileKey> OfflineCityDownload::nextMissing(std::size_t count) const {
    return {missing_.begin(), missing_.begin() + static_cast<std::ptrdiff_t>(std::min(count, missing_.size()))};
}

bool OfflineCityDownload::store(std::span<const MBTilesFile::Tile> tiles) {
    if (tiles.empty()) return true;
    // A failed write leaves the missing list untouched, so these tiles are handed out again.
    if (!file_->putTiles(tiles)) return false;
    std::set<TileKey> stored;
    for (const auto& tile : tiles) stored.insert(tile.first);
    std::erase_if(missing_, [&](TileKey key) { return stored.contains(key); });
    // The result can be false although the tiles went in, when only the mark failed. The next open
    // then finds nothing missing and tries the mark again.
    if (missing_.empty() && !complete_) return markComplete();
    return true;
}

bool OfflineCityDownload::markComplete() {
    complete_ = file_->setMetadata(kOfflineStateKey, kOfflineComplete);
    return complete_;
}

}  // namespace kit
