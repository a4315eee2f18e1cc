/*
 * Downloads images, decodes them on a queue and keeps the recent ones in memory, with one download
 * shared by all who wait for the same address. loadImage answers from the cache or joins or starts
 * a download; the reply passes through received, the decode queue and finish, which stores the
 * image and calls the waiters. The shared state has no lock, so the loader must be used on the
 * completion loop's thread, where the callbacks also touch it. Completions run later from that
 * loop, never inside loadImage.
 */
#include "platform/net/RemoteImageLoader.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Text.h"
#include "platform/net/URLSession.h"
#include "platform/net/URLValidation.h"

#include <atomic>
#include <list>
#include <span>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace kit {

namespace {

// The loader that shared() returns. The constructor and destructor change it by compare and
// exchange, so only the loader registered here can take itself out.
std::atomic<RemoteImageLoader*> sharedLoader{nullptr};

std::size_t costOf(const Image& image) {
    // Counts four bytes per pixel, so 100 by 50 pixels cost 20000. Both sides are widened before
    // multiplying, so that the product is not computed in a narrower type.
    return static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight()) * 4;
}

}  // namespace

// Held by shared_ptr so that pending callbacks can keep weak pointers to it: once the loader is
// gone, they find nothing and do no work.
struct RemoteImageLoader::State : std::enable_shared_from_this<State> {
    struct Waiter {
        Ticket ticket;
        Completion completion;
    };
    using Entry = std::pair<std::string, ImagePtr>;

    State(Fetch f, RunLoop& l, DispatchQueue& q, Configuration c)
        : fetch(std::move(f)), loop(l), decodeQueue(q), configuration(c) {}

    Fetch fetch;
    RunLoop& loop;
    DispatchQueue& decodeQueue;
    Configuration configuration;

    Ticket nextTicket = 1;
    // An address has an entry exactly while its download is pending; the entry makes later calls
    // join instead of starting another.
    std::unordered_map<std::string, std::vector<Waiter>> waiting;  // by address, while loading
    // A ticket found here is still owed its completion. Cancelling and delivering both erase it,
    // so a completion runs at most once.
    std::unordered_map<Ticket, std::string> addressOf;              // tickets not yet completed

    std::list<Entry> recent;  // most recently used first
    // Points into recent. List iterators survive a splice and the removal of other entries, so
    // they stay valid as the order changes.
    std::unordered_map<std::string, std::list<Entry>::iterator> cached;
    // Always the sum of costOf over recent; each change to the list must adjust it.
    std::size_t cost = 0;

    ImagePtr lookUp(const std::string& url) {
        const auto it = cached.find(url);
        if (it == cached.end()) {
            return nullptr;
        }
        // Moves the entry to the front without copying it, which marks it as the last to be
        // evicted.
        recent.splice(recent.begin(), recent, it->second);
        return it->second->second;
    }

    void store(const std::string& url, const ImagePtr& image) {
        const std::size_t size = costOf(*image);
        // An image larger than the whole cache is not kept, since making room for it would push
        // out every other entry and then the image itself.
        if (size > configuration.memoryCacheBytes) {
            return;
        }
        if (const auto it = cached.find(url); it != cached.end()) {
            // The replaced entry's cost comes off before the new one is added, or the total would
            // count the address twice.
            cost -= costOf(*it->second->second);
            recent.erase(it->second);
            cached.erase(it);
        }
        recent.emplace_front(url, image);
        cached[url] = recent.begin();
        cost += size;
        // Evicts from the least recently used end. With a limit of 100, adding 30 to 90 gives 120;
        // dropping an oldest entry of 25 leaves 95 and stops. The list entry goes last because its
        // key and image are still read.
        while (cost > configuration.memoryCacheBytes && !recent.empty()) {
            cost -= costOf(*recent.back().second);
            cached.erase(recent.back().first);
            recent.pop_back();
        }
    }

    void clear() {
        recent.clear();
        cached.clear();
        cost = 0;
    }

    // Delivers a completion later on the loop, unless the ticket is cancelled by then.
    void deliverLater(Ticket ticket, Completion completion, ImagePtr image) {
        std::weak_ptr<State> weak = weak_from_this();
        loop.post([weak, ticket, completion = std::move(completion), image = std::move(image)] {
            const auto self = weak.lock();
            // The erase is also the cancellation check: it removes nothing when cancel came first.
            if (self && self->addressOf.erase(ticket) > 0) {
                completion(image);
            }
        });
    }

    void start(const std::string& url) {
        HttpRequest request;
        request.method = HttpRequest::Method::Get;
        request.url = url;
        request.headers.emplace_back("Accept", "image/png,image/jpeg,image/*;q=0.8");
        request.timeout = configuration.timeout;
        std::weak_ptr<State> weak = weak_from_this();
        // The loop is captured apart from the state because the transport may answer after the
        // state is gone. The loop must therefore outlive the pending downloads.
        RunLoop* const completionLoop = &loop;
        // Through the loop even when the transport answers at once, so that no completion runs
        // inside loadImage.
        fetch(std::move(request), [weak, completionLoop, url](HttpResult result) {
            completionLoop->post([weak, url, result = std::move(result)]() mutable {
                if (const auto self = weak.lock()) {
                    self->received(url, std::move(result));
                }
            });
        });
    }

    void received(const std::string& url, HttpResult result) {
        auto* response = std::get_if<HttpResponse>(&result);
        if (!response) {
            Log::line("image: download failed: " + std::get<TransportError>(result).description());
            finish(url, nullptr);
            return;
        }
        if (response->statusCode < 200 || response->statusCode > 299) {
            Log::line(format("image: download failed with status %ld", response->statusCode));
            finish(url, nullptr);
            return;
        }
        // Checked before decoding, so that an oversized reply costs no decoding work.
        if (response->body.size() > configuration.maxImageBytes) {
            Log::line(format("image: reply of %zu bytes is over the %zu-byte cap", response->body.size(),
                             configuration.maxImageBytes));
            finish(url, nullptr);
            return;
        }
        std::weak_ptr<State> weak = weak_from_this();
        RunLoop* const completionLoop = &loop;
        // Decoding runs off the loop and touches only the moved body; the state is locked again
        // only once back on the loop.
        decodeQueue.async([weak, completionLoop, url, body = std::move(response->body)] {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(body.data());
            ImagePtr image = Image::fromData(std::span<const std::uint8_t>(bytes, body.size()));
            completionLoop->post([weak, url, image = std::move(image)] {
                if (const auto self = weak.lock()) {
                    if (!image) {
                        Log::line("image: reply is not a readable PNG or JPEG image");
                    }
                    self->finish(url, image);
                }
            });
        });
    }

    // A null image means failure: nothing is cached, and the waiters get null.
    void finish(const std::string& url, const ImagePtr& image) {
        if (image) {
            store(url, image);
        }
        const auto it = waiting.find(url);
        if (it == waiting.end()) {
            return;
        }
        // The waiters are taken out before any of them runs, because a completion may call
        // loadImage for the same address. That call then finds the cached image or, after a
        // failure, starts a new download.
        const std::vector<Waiter> waiters = std::move(it->second);
        waiting.erase(it);
        // A completion may destroy the loader; this reference keeps the state alive until the last
        // waiter is served.
        const std::shared_ptr<State> keep = shared_from_this();
        for (const Waiter& waiter : waiters) {
            // Tested at each waiter's turn, so a completion can still cancel the tickets after it.
            if (addressOf.erase(waiter.ticket) > 0) {
                waiter.completion(image);
            }
        }
    }
};

RemoteImageLoader::RemoteImageLoader(URLSession& session, RunLoop& completionLoop, DispatchQueue& decodeQueue)
    : RemoteImageLoader(session, completionLoop, decodeQueue, Configuration{}) {}

RemoteImageLoader::RemoteImageLoader(Fetch fetch, RunLoop& completionLoop, DispatchQueue& decodeQueue)
    : RemoteImageLoader(std::move(fetch), completionLoop, decodeQueue, Configuration{}) {}

RemoteImageLoader::RemoteImageLoader(URLSession& session, RunLoop& completionLoop, DispatchQueue& decodeQueue,
                                     Configuration configuration)
    : RemoteImageLoader([&session](HttpRequest request,
                                   std::function<void(HttpResult)> done) { session.send(std::move(request), std::move(done)); },
                        completionLoop, decodeQueue, configuration) {}

RemoteImageLoader::RemoteImageLoader(Fetch fetch, RunLoop& completionLoop, DispatchQueue& decodeQueue,
                                     Configuration configuration)
    : configuration_(configuration),
      state_(std::make_shared<State>(std::move(fetch), completionLoop, decodeQueue, configuration)) {
    RemoteImageLoader* expected = nullptr;
    // The first loader stays the shared one. A later one is only logged and works on its own,
    // without being registered.
    if (!sharedLoader.compare_exchange_strong(expected, this)) {
        Log::line("image: a second image loader was created while one exists");
    }
}

RemoteImageLoader::~RemoteImageLoader() {
    RemoteImageLoader* expected = this;
    sharedLoader.compare_exchange_strong(expected, nullptr);
}

RemoteImageLoader* RemoteImageLoader::shared() {
    return sharedLoader.load();
}

bool RemoteImageLoader::isLoadableURL(const std::string& url) {
    const std::string lower = toLower(url.substr(0, 8));
    return (hasPrefix(lower, "http://") || hasPrefix(lower, "https://")) && isValidHttpURL(url);
}

RemoteImageLoader::Ticket RemoteImageLoader::loadImage(const std::string& url, Completion completion) {
    State& state = *state_;
    const Ticket ticket = state.nextTicket++;
    // Registered before any delivery is arranged, since a missing ticket is taken as cancelled.
    state.addressOf.emplace(ticket, url);
    if (!isLoadableURL(url)) {
        state.deliverLater(ticket, std::move(completion), nullptr);
        return ticket;
    }
    if (ImagePtr image = state.lookUp(url)) {
        state.deliverLater(ticket, std::move(completion), std::move(image));
        return ticket;
    }
    // first is true only when this call made the entry, so one download starts however many
    // callers join.
    auto [it, first] = state.waiting.try_emplace(url);
    it->second.push_back({ticket, std::move(completion)});
    if (first) {
        state.start(url);
    }
    return ticket;
}

void RemoteImageLoader::cancel(Ticket ticket) {
    // Only the completion is dropped. The download goes on, and its image still enters the cache.
    state_->addressOf.erase(ticket);
}

ImagePtr RemoteImageLoader::cachedImage(const std::string& url) {
    // Counts as a use: the image moves to the front and is evicted later.
    return state_->lookUp(url);
}

void RemoteImageLoader::clearMemory() {
    // Downloads under way are not touched, and their images are stored when they finish.
    state_->clear();
}

std::size_t RemoteImageLoader::memoryCacheCost() const {
    return state_->cost;
}

}  // namespace kit
