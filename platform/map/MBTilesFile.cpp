/*
 * Stores map tiles and named metadata in an SQLite database. open() configures the connection,
 * creates the tables when writing, and hands out an object only if both tables exist. Each later
 * call prepares its own statement, which is finalised on leaving the scope, before the destructor
 * closes the connection. Tile keys are checked before they are bound, because bindKey flips the
 * row and relies on a bounded zoom. Failures come back as false, nullopt or 0.
 */
#include "platform/map/MBTilesFile.h"

#include <sqlite3.h>

namespace kit {
namespace {

// A prepared statement that finalises itself.
class MBTilesStatement {
public:
    // On an SQL error SQLite leaves the statement null, which operator bool reports; finalising
    // null does nothing.
    MBTilesStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~MBTilesStatement() { sqlite3_finalize(statement_); }
    MBTilesStatement(const MBTilesStatement&) = delete;
    MBTilesStatement& operator=(const MBTilesStatement&) = delete;

    explicit operator bool() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }

    // Binds parameters 1 to 3, so the SQL must name zoom, column and row first, in that order. At
    // zoom 3 there are 8 rows, and row 2 is stored as 8 − 1 − 2 = 5.
    void bindKey(TileKey key) {
        const int rows = 1 << key.z;
        sqlite3_bind_int(statement_, 1, key.z);
        sqlite3_bind_int(statement_, 2, key.x);
        sqlite3_bind_int(statement_, 3, rows - 1 - key.y);  // TMS rows count from the south
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// The primary key on tiles is what lets INSERT OR REPLACE overwrite a tile instead of adding a
// second one. Existing tables are left as they are.
constexpr const char* kMBTilesSchema =
    "CREATE TABLE IF NOT EXISTS metadata (name TEXT NOT NULL PRIMARY KEY, value TEXT);"
    "CREATE TABLE IF NOT EXISTS tiles (zoom_level INTEGER NOT NULL, tile_column INTEGER NOT NULL,"
    " tile_row INTEGER NOT NULL, tile_data BLOB NOT NULL,"
    " PRIMARY KEY (zoom_level, tile_column, tile_row));";

// The zoom limit also keeps the shift in bindKey within an int.
bool mbtilesKeyFits(TileKey key) { return key.isValid() && key.z <= 24; }

}  // namespace

std::unique_ptr<MBTilesFile> MBTilesFile::open(const std::filesystem::path& file, Mode mode, std::string& error) {
    sqlite3* db = nullptr;
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
                                             : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use one object
    // at the same time.
    if (sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        error = "cannot open the tile file " + file.filename().string();
        // SQLite usually returns a handle even when opening fails, and it has to be closed.
        sqlite3_close(db);
        return nullptr;
    }
    // A lock held by another connection is waited for up to two seconds before a call fails.
    sqlite3_busy_timeout(db, 2000);
    // The object owns the handle from here on, so the early returns below close it.
    std::unique_ptr<MBTilesFile> tiles(new MBTilesFile(db));
    if (mode == Mode::ReadWrite) {
        // With a write-ahead log, readers can go on while a writer works.
        if (!tiles->execute("PRAGMA journal_mode=WAL;") || !tiles->execute("PRAGMA synchronous=NORMAL;") ||
            !tiles->execute(kMBTilesSchema)) {
            error = "cannot set up the tile file " + file.filename().string();
            return nullptr;
        }
    }
    MBTilesStatement probe(db, "SELECT count(*) FROM sqlite_master WHERE name IN ('tiles', 'metadata')");
    // SQLite reads the file lazily, so one that isn't a database may open without error and fail
    // only here. The query doesn't filter by type, so a view named tiles counts too.
    if (!probe || sqlite3_step(probe.get()) != SQLITE_ROW || sqlite3_column_int(probe.get(), 0) != 2) {
        error = "not a tile file: " + file.filename().string();
        return nullptr;
    }
    return tiles;
}

MBTilesFile::~MBTilesFile() { sqlite3_close(db_); }

bool MBTilesFile::execute(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// All or nothing: if the second of three tiles has a bad key, the first is rolled back as well. An
// empty span commits an empty transaction.
bool MBTilesFile::putTiles(std::span<const Tile> tiles) {
    // IMMEDIATE takes the write lock now, so a competing writer shows up before any tile is
    // inserted.
    if (!execute("BEGIN IMMEDIATE")) return false;
    MBTilesStatement insert(db_, "INSERT OR REPLACE INTO tiles (zoom_level, tile_column, tile_row, tile_data)"
                                 " VALUES (?, ?, ?, ?)");
    bool ok = static_cast<bool>(insert);
    for (const auto& [key, data] : tiles) {
        if (!ok) break;
        if (!mbtilesKeyFits(key)) {
            ok = false;
            break;
        }
        insert.bindKey(key);
        // SQLITE_STATIC makes no copy; the caller's bytes must stay in place until the step below
        // has run.
        sqlite3_bind_blob(insert.get(), 4, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
        ok = sqlite3_step(insert.get()) == SQLITE_DONE;
        // A statement must be reset before it can be bound again for the next tile.
        sqlite3_reset(insert.get());
    }
    if (ok) return execute("COMMIT");
    execute("ROLLBACK");
    return false;
}

std::optional<std::string> MBTilesFile::tile(TileKey key) const {
    if (!mbtilesKeyFits(key)) return std::nullopt;
    MBTilesStatement select(db_, "SELECT tile_data FROM tiles WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?");
    if (!select) return std::nullopt;
    select.bindKey(key);
    if (sqlite3_step(select.get()) != SQLITE_ROW) return std::nullopt;
    // The pointer is valid only until the statement is stepped or finalised, so the bytes are
    // copied out. SQLite returns null for an empty blob, which becomes an empty string, distinct
    // from the nullopt of a missing tile.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(select.get(), 0));
    const int size = sqlite3_column_bytes(select.get(), 0);
    return std::string(bytes ? bytes : "", bytes ? static_cast<std::size_t>(size) : 0);
}

bool MBTilesFile::hasTile(TileKey key) const {
    if (!mbtilesKeyFits(key)) return false;
    MBTilesStatement select(db_, "SELECT 1 FROM tiles WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?");
    if (!select) return false;
    select.bindKey(key);
    return sqlite3_step(select.get()) == SQLITE_ROW;
}

std::size_t MBTilesFile::tileCount() const {
    MBTilesStatement count(db_, "SELECT count(*) FROM tiles");
    // A failed query also gives 0, so callers can't tell it from an empty file.
    if (!count || sqlite3_step(count.get()) != SQLITE_ROW) return 0;
    return static_cast<std::size_t>(sqlite3_column_int64(count.get(), 0));
}

bool MBTilesFile::setMetadata(std::string_view name, std::string_view value) {
    MBTilesStatement insert(db_, "INSERT OR REPLACE INTO metadata (name, value) VALUES (?, ?)");
    if (!insert) return false;
    // The length is passed because a string_view need not end in a zero byte.
    sqlite3_bind_text(insert.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert.get(), 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    return sqlite3_step(insert.get()) == SQLITE_DONE;
}

std::optional<std::string> MBTilesFile::metadata(std::string_view name) const {
    MBTilesStatement select(db_, "SELECT value FROM metadata WHERE name = ?");
    if (!select) return std::nullopt;
    sqlite3_bind_text(select.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    if (sqlite3_step(select.get()) != SQLITE_ROW) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    // A stored NULL reads as an empty string; only a missing name or a failed query gives nullopt.
    return std::string(text ? text : "");
}

// SQLite goes through the whole database here, which takes time on a large file. It answers with a
// single row "ok" or with rows describing problems, so the first row decides.
bool MBTilesFile::isIntact() const {
    MBTilesStatement check(db_, "PRAGMA integrity_check");
    if (!check || sqlite3_step(check.get()) != SQLITE_ROW) return false;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    return text && std::string_view(text) == "ok";
}

}  // namespace kit
