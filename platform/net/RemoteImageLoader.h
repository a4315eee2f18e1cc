#pragma once

#include "platform/core/Clock.h"
#include "platform/graphics/Image.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kit {

class DispatchQueue;
class RunLoop;
class URLSession;

// Loads images from http and https addresses for image views: one download per address however
// many views ask for it, decoding off the main thread, and a memory cache of decoded images
// (least recently used first out) that can be cleared.
//
// Addresses must be absolute http or https; anything else (file:, data:, relative paths) is
// refused without a request. Replies must have a 2xx status and a body within the size cap, and
// decode as PNG or JPEG. Completions run on the completion loop (the main loop), once per
// request unless cancelled, with the image or with nothing when it could not be had.
//
// Like the URL session, the application makes one; while it lives it is the shared loader that
// image views use. Main thread only (the decoding runs on the decode queue).
class RemoteImageLoader {
public:
    struct Configuration {
        std::size_t maxImageBytes = 8u << 20;       // larger bodies are refused
        std::size_t memoryCacheBytes = 32u << 20;   // decoded pixels kept; 0 keeps none
        Clock::Duration timeout = seconds(30);
    };

    // Sends one request and calls back exactly once, on the completion loop.
    using Fetch = std::function<void(HttpRequest request, std::function<void(HttpResult)> done)>;
    using Completion = std::function<void(ImagePtr image)>;
    using Ticket = std::uint64_t;

    // On the session; completions on `completionLoop`, decoding on `decodeQueue`.
    RemoteImageLoader(URLSession& session, RunLoop& completionLoop, DispatchQueue& decodeQueue);
    RemoteImageLoader(URLSession& session, RunLoop& completionLoop, DispatchQueue& decodeQueue,
                      Configuration configuration);
    // On any transport (tests script one).
    RemoteImageLoader(Fetch fetch, RunLoop& completionLoop, DispatchQueue& decodeQueue);
    RemoteImageLoader(Fetch fetch, RunLoop& completionLoop, DispatchQueue& decodeQueue, Configuration configuration);
    // Pending completions are dropped.
    ~RemoteImageLoader();
    RemoteImageLoader(const RemoteImageLoader&) = delete;
    RemoteImageLoader& operator=(const RemoteImageLoader&) = delete;

    // The loader that currently exists, or null.
    static RemoteImageLoader* shared();

    // Starts (or joins) the load of the address. The completion runs later, never inside this
    // call. Returns a ticket for cancel().
    Ticket loadImage(const std::string& url, Completion completion);
    // The completion of the ticket will not run. Unknown or finished tickets are ignored.
    void cancel(Ticket ticket);

    // The image held in memory for the address, or null.
    ImagePtr cachedImage(const std::string& url);
    void clearMemory();
    std::size_t memoryCacheCost() const;

    // Whether the loader would ask for the address at all.
    static bool isLoadableURL(const std::string& url);

    const Configuration& configuration() const { return configuration_; }

private:
    struct State;

    Configuration configuration_;
    std::shared_ptr<State> state_;
};

}  // namespace kit
