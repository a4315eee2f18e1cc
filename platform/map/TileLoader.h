#pragma once

#include "platform/core/Clock.h"
#include "platform/graphics/Image.h"
#include "platform/map/TileKey.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {

class DispatchQueue;
class RunLoop;

// Loads the raster tiles of a map view. A tile is looked for, in order, in memory (a bounded
// least-recently-used cache of decoded tiles), in the installed offline files, in the disk cache
// (one PNG per tile under the cache folder) and on the tile server, whose address comes from a
// template with {z}, {x} and {y}. At most `maxConcurrentLoads` tiles are being fetched at once;
// the rest wait, newest first. Bodies above `maxTileBytes`, replies other than 200 and bytes that
// do not decode as a PNG or JPEG of at most 1024 pixels a side are refused; a refused tile is not
// asked for again for `retryAfter`. Decoding and disk access run on the work queue; everything
// else, and the `loaded` callback, on the main loop. Main thread only.
class TileLoader {
public:
    struct Configuration {
        std::string urlTemplate;                   // "http://host/tiles/{z}/{x}/{y}.png"
        std::optional<std::filesystem::path> cacheFolder;
        std::size_t memoryTiles = 192;
        std::size_t maxConcurrentLoads = 6;
        std::size_t maxTileBytes = 512u << 10;
        Clock::Duration timeout = seconds(20);
        Clock::Duration retryAfter = seconds(10);
    };

    using Fetch = std::function<void(HttpRequest request, std::function<void(HttpResult)> done)>;
    // The bytes of a tile from an installed offline file, if one holds it.
    using OfflineTiles = std::function<std::optional<std::string>(TileKey key)>;
    using Loaded = std::function<void(TileKey key)>;

    TileLoader(Configuration configuration, Fetch fetch, RunLoop& mainLoop, DispatchQueue& workQueue);
    // Pending work is dropped; `loaded` is not called after this.
    ~TileLoader();
    TileLoader(const TileLoader&) = delete;
    TileLoader& operator=(const TileLoader&) = delete;

    // Sends through the shared URL session (refused with Cancelled when there is none).
    static Fetch sharedSessionFetch();

    // The tile's address from the template; nothing when the key or the template is unusable.
    static std::optional<std::string> tileURL(const std::string& urlTemplate, TileKey key);

    void setOfflineTiles(OfflineTiles offline);
    void setLoaded(Loaded loaded);

    // The decoded tile if it is in memory (and marks it recently used).
    ImagePtr tile(TileKey key);
    // Starts loading the tile unless it is in memory, loading, waiting or recently refused.
    void request(TileKey key);
    // Forgets waiting tiles for which `keep` is false (tiles no longer wanted).
    void dropWaiting(const std::function<bool(TileKey)>& keep);

    std::size_t loadingCount() const;
    std::size_t waitingCount() const;
    std::size_t memoryCount() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace kit
