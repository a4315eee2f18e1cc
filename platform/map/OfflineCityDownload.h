#pragma once

#include "platform/map/MBTilesFile.h"
#include "platform/map/TileKey.h"
#include "platform/services/LocationTypes.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kit {

// The tiles of one city's offline map and the MBTiles file they go into: every tile of zoom
// levels minZoom..maxZoom within radiusKm of the centre. The file says in its metadata what it
// holds; tiles are stored batch by batch, each batch one transaction, so a process killed at any
// moment leaves a readable file, and the next download goes on with the tiles it still lacks.
// The file counts as complete once every planned tile is in it and the "state" metadata reads
// "complete". One thread at a time.
class OfflineCityDownload {
public:
    struct Area {
        std::string name;
        Coordinate2D center;
        double radiusKm = 3;
        int minZoom = 13;
        int maxZoom = 18;
    };

    // Opens or creates the file and works out which planned tiles it still lacks. Nothing, with
    // `error` set, when the file cannot be used.
    static std::unique_ptr<OfflineCityDownload> open(const std::filesystem::path& file, const Area& area,
                                                     std::string& error);

    // Every tile of the area, level by level, west to east in rows from the north.
    static std::vector<TileKey> plan(const Area& area);

    std::size_t total() const { return total_; }
    std::size_t stored() const { return total_ - missing_.size(); }
    int percent() const;
    bool isComplete() const { return missing_.empty() && complete_; }

    // Up to `count` tiles still missing, in plan order (those handed out before come again until
    // they are stored).
    std::vector<TileKey> nextMissing(std::size_t count) const;
    // Stores a batch of tiles of the plan in one transaction; marks the file complete when the
    // last one is in.
    bool store(std::span<const MBTilesFile::Tile> tiles);

    const MBTilesFile& file() const { return *file_; }

private:
    OfflineCityDownload(std::unique_ptr<MBTilesFile> file, std::vector<TileKey> missing, std::size_t total, bool complete)
        : file_(std::move(file)), missing_(std::move(missing)), total_(total), complete_(complete) {}
    bool markComplete();

    std::unique_ptr<MBTilesFile> file_;
    std::vector<TileKey> missing_;  // in plan order
    std::size_t total_;
    bool complete_;
};

}  // namespace kit
