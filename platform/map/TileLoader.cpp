/*
 * Loads map tiles and keeps the recently used ones in memory. A request joins a queue served
 * newest first, within a limit on concurrent loads; each load tries the offline source, then the
 * disk cache, then the network. File access and decoding run on the work queue, and results are
 * posted back to the main loop, where finish stores the tile, starts the next load and reports
 * success. The bookkeeping has no lock, so it has to stay on the main loop's thread.
 */
#include "platform/map/TileLoader.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Text.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/net/URLSession.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <list>
#include <map>
#include <set>
#include <span>
#include <system_error>
#include <unordered_map>
#include <variant>

#include <unistd.h>

namespace kit {
namespace {

constexpr int kTileLoaderMaxSide = 1024;

ImagePtr decodeTileBytes(const std::string& bytes) {
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // Limits the decoder to 1024 a side and 1024 × 1024 = 1048576 in all, so a small file cannot
    // unpack into a huge image.
    auto decoded = ImageCodec::decode(data, {kTileLoaderMaxSide, std::int64_t{kTileLoaderMaxSide} * kTileLoaderMaxSide});
    if (decoded.error != ImageCodec::Error::None) return nullptr;
    return Image::adopt(decoded.surface.release(), 1);
}

std::optional<std::string> readTileFile(const std::filesystem::path& file, std::size_t cap) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    // Checked before the buffer is allocated, so an oversized file costs no memory. Missing, empty
    // and oversized files all read as not cached.
    if (error || size == 0 || size > cap) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string bytes(size, '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    return bytes;
}

// A cached tile may be lost but never read back torn: written beside, then renamed.
void writeTileFile(const std::filesystem::path& file, const std::string& bytes) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return;
    // The process id keeps two processes that share a cache folder from writing the same temporary
    // file.
    const auto temporary = file.string() + kit::format(".tmp%d", static_cast<int>(::getpid()));
    {
        // The enclosing block closes the stream, and so flushes it, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            std::filesystem::remove(temporary, error);
            return;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) std::filesystem::remove(temporary, error);
}

}  // namespace

// Held by shared pointer so that queued work can keep weak pointers to it. Once the loader is
// gone, late results find no state and are dropped.
struct TileLoader::State : std::enable_shared_from_this<State> {
    State(Configuration c, Fetch f, RunLoop& l, DispatchQueue& q)
        : configuration(std::move(c)), fetch(std::move(f)), loop(l), workQueue(q) {}

    Configuration configuration;
    Fetch fetch;
    RunLoop& loop;
    DispatchQueue& workQueue;
    OfflineTiles offline;
    Loaded loaded;

    std::list<std::pair<TileKey, ImagePtr>> recent;  // most recently used first
    // Points into recent, whose list iterators survive moves and the removal of other entries.
    // Both containers must hold the same keys.
    std::map<TileKey, std::list<std::pair<TileKey, ImagePtr>>::iterator> cached;
    std::set<TileKey> loading;
    std::deque<TileKey> waiting;  // newest at the front
    std::map<TileKey, Clock::TimePoint> refused;

    std::optional<std::filesystem::path> cacheFile(TileKey key) const {
        if (!configuration.cacheFolder) return std::nullopt;
        return *configuration.cacheFolder / std::to_string(key.z) / std::to_string(key.x) /
               (std::to_string(key.y) + ".png");
    }

    void store(TileKey key, ImagePtr image) {
        if (const auto it = cached.find(key); it != cached.end()) {
            recent.erase(it->second);
            cached.erase(it);
        }
        // With a limit of 0 no tile is kept in memory, although a finished load is still reported.
        if (configuration.memoryTiles == 0) return;
        recent.emplace_front(key, std::move(image));
        cached[key] = recent.begin();
        while (recent.size() > configuration.memoryTiles) {
            // The index entry goes first because its key is read from the list node about to be
            // removed. With a limit of 2, storing A, B and C drops A.
            cached.erase(recent.back().first);
            recent.pop_back();
        }
    }

    void pump() {
        while (loading.size() < configuration.maxConcurrentLoads && !waiting.empty()) {
            const TileKey key = waiting.front();
            waiting.pop_front();
            start(key);
        }
    }

    void start(TileKey key) {
        // The key holds its slot from here until finish, through disk read and download alike,
        // which also stops a second load of the same tile.
        loading.insert(key);
        std::optional<std::string> bytes;
        // Runs on the calling thread, not on the work queue. Bytes it returns settle the load: if
        // they do not decode, the tile counts as failed, with no try at disk or network.
        if (offline) bytes = offline(key);
        const std::weak_ptr<State> weak = weak_from_this();
        if (bytes) {
            workQueue.async([weak, key, bytes = std::move(*bytes), &loop = loop] {
                ImagePtr image = decodeTileBytes(bytes);
                loop.post([weak, key, image] {
                    if (auto self = weak.lock()) self->finish(key, image);
                });
            });
            return;
        }
        // File path and size cap are copied because the state may be gone when this runs. The loop
        // is held by reference and must outlive the queued work.
        workQueue.async([weak, key, file = cacheFile(key), cap = configuration.maxTileBytes, &loop = loop] {
            ImagePtr image;
            if (file) {
                if (const auto cachedBytes = readTileFile(*file, cap)) {
                    image = decodeTileBytes(*cachedBytes);
                    std::error_code error;
                    if (!image) std::filesystem::remove(*file, error);  // damaged: fetch again
                }
            }
            loop.post([weak, key, image] {
                auto self = weak.lock();
                if (!self) return;
                if (image) {
                    self->finish(key, image);
                } else {
                    self->download(key);
                }
            });
        });
    }

    void download(TileKey key) {
        const auto url = TileLoader::tileURL(configuration.urlTemplate, key);
        if (!url || !fetch) {
            finish(key, nullptr);
            return;
        }
        HttpRequest request;
        request.url = *url;
        request.timeout = configuration.timeout;
        const std::weak_ptr<State> weak = weak_from_this();
        // The reply callback calls finish directly on failure, so fetch must deliver on the main
        // loop's thread.
        fetch(std::move(request), [weak, key](HttpResult result) {
            auto self = weak.lock();
            if (!self) return;
            const auto* response = std::get_if<HttpResponse>(&result);
            if (!response || response->statusCode != 200 || response->body.empty() ||
                response->body.size() > self->configuration.maxTileBytes) {
                self->finish(key, nullptr);
                return;
            }
            self->workQueue.async([weak, key, body = response->body, file = self->cacheFile(key), &loop = self->loop] {
                ImagePtr image = decodeTileBytes(body);
                // Written after a successful decode, so bytes that are not an image do not reach
                // the cache. The size was checked against the same cap that readTileFile applies.
                if (image && file) writeTileFile(*file, body);
                loop.post([weak, key, image] {
                    if (auto self = weak.lock()) self->finish(key, image);
                });
            });
        });
    }

    void finish(TileKey key, ImagePtr image) {
        loading.erase(key);
        if (image) {
            store(key, image);
        } else {
            // A failed tile is refused until this time, which keeps repeated requests for it from
            // hitting the service on each redraw.
            refused[key] = loop.clock().now() + configuration.retryAfter;
        }
        // The slot was freed above, so a waiting tile can start before the callback runs.
        pump();
        if (image && loaded) {
            // Called through a copy, since the callback may call setLoaded and replace the
            // function while it is running.
            const Loaded callback = loaded;
            callback(key);
        }
    }
};

TileLoader::TileLoader(Configuration configuration, Fetch fetch, RunLoop& mainLoop, DispatchQueue& workQueue)
    : state_(std::make_shared<State>(std::move(configuration), std::move(fetch), mainLoop, workQueue)) {}

TileLoader::~TileLoader() = default;

TileLoader::Fetch TileLoader::sharedSessionFetch() {
    return [](HttpRequest request, std::function<void(HttpResult)> done) {
        // Looked up at each call, so the function may be made before a session exists. Without
        // one, done runs before this returns.
        if (!URLSession::exists()) {
            done(TransportError{TransportError::Kind::Cancelled, 0, "no URL session"});
            return;
        }
        URLSession::shared().send(std::move(request), std::move(done));
    };
}

// All three placeholders are required, and the first occurrence of each is replaced:
// "{z}/{x}/{y}.png" with zoom 3, column 5 and row 2 becomes "3/5/2.png".
std::optional<std::string> TileLoader::tileURL(const std::string& urlTemplate, TileKey key) {
    if (!key.isValid() || !RemoteImageLoader::isLoadableURL(urlTemplate)) return std::nullopt;
    std::string url = urlTemplate;
    bool found[3] = {false, false, false};
    const std::pair<const char*, int> fields[3] = {{"{z}", key.z}, {"{x}", key.x}, {"{y}", key.y}};
    for (int i = 0; i < 3; ++i) {
        const auto at = url.find(fields[i].first);
        if (at == std::string::npos) continue;
        url.replace(at, 3, std::to_string(fields[i].second));
        found[i] = true;
    }
    if (!found[0] || !found[1] || !found[2]) return std::nullopt;
    return url;
}

void TileLoader::setOfflineTiles(OfflineTiles offline) { state_->offline = std::move(offline); }
void TileLoader::setLoaded(Loaded loaded) { state_->loaded = std::move(loaded); }

ImagePtr TileLoader::tile(TileKey key) {
    const auto it = state_->cached.find(key);
    if (it == state_->cached.end()) return nullptr;
    // Moves the node to the front without copying it, so the iterator in cached stays valid. A
    // miss does not start a load; that takes request.
    state_->recent.splice(state_->recent.begin(), state_->recent, it->second);
    return it->second->second;
}

void TileLoader::request(TileKey key) {
    auto& state = *state_;
    if (!key.isValid() || state.cached.contains(key) || state.loading.contains(key)) return;
    if (const auto it = state.refused.find(key); it != state.refused.end()) {
        // Still within the wait after a failure: the request is ignored without a notice, and the
        // caller has to ask again later.
        if (state.loop.clock().now() < it->second) return;
        state.refused.erase(it);
    }
    // A tile already waiting keeps its place and does not move to the front.
    if (std::find(state.waiting.begin(), state.waiting.end(), key) != state.waiting.end()) return;
    state.waiting.push_front(key);
    state.pump();
}

// Affects tiles not yet started; running loads go on. A dropped tile is not marked as refused, so
// it can be requested again at once.
void TileLoader::dropWaiting(const std::function<bool(TileKey)>& keep) {
    std::erase_if(state_->waiting, [&](TileKey key) { return !keep(key); });
}

std::size_t TileLoader::loadingCount() const { return state_->loading.size(); }
std::size_t TileLoader::waitingCount() const { return state_->waiting.size(); }
std::size_t TileLoader::memoryCount() const { return state_->recent.size(); }

}  // namespace kit
