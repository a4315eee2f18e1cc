#pragma once

#include "platform/map/TileKey.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct sqlite3 sqlite3;

namespace kit {

// One MBTiles file: an SQLite database with the standard `tiles` table (zoom_level, tile_column,
// tile_row in the TMS order, so row 0 is the southernmost; tile_data) and the `metadata` table of
// name/value texts. Keys in and out of this class are XYZ keys (row 0 northernmost).
//
// Writes go through SQLite's write-ahead log, so a process killed at any moment leaves the file
// with the last committed state: putTiles() commits its batch as one transaction.
//
// One object is used by one thread at a time.
class MBTilesFile {
public:
    enum class Mode { ReadOnly, ReadWrite };

    // Opens the file; ReadWrite creates it (with its tables) when it is missing. Nothing, with
    // `error` set, when it cannot be opened or is not an MBTiles file.
    static std::unique_ptr<MBTilesFile> open(const std::filesystem::path& file, Mode mode, std::string& error);
    ~MBTilesFile();
    MBTilesFile(const MBTilesFile&) = delete;
    MBTilesFile& operator=(const MBTilesFile&) = delete;

    using Tile = std::pair<TileKey, std::string>;

    // Stores the tiles (replacing any of the same key) in one transaction.
    bool putTiles(std::span<const Tile> tiles);
    std::optional<std::string> tile(TileKey key) const;
    bool hasTile(TileKey key) const;
    std::size_t tileCount() const;

    bool setMetadata(std::string_view name, std::string_view value);
    std::optional<std::string> metadata(std::string_view name) const;

    // SQLite's own check of the whole file.
    bool isIntact() const;

private:
    explicit MBTilesFile(sqlite3* db) : db_(db) {}
    bool execute(const char* sql);

    sqlite3* db_;
};

}  // namespace kit
