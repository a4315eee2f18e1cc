#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <curl/curl.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace kit {

class CookieStore;
class TrustStore;

// One request on its way: a libcurl easy handle set up from an HttpRequest, with the buffers that
// must outlive it. Made on any thread; set up, run and finished on the session's network thread.
class CurlTransfer {
public:
    using Completion = std::function<void(HttpResult)>;

    struct Options {
        const CookieStore* cookies = nullptr;
        const TrustStore* trust = nullptr;  // the authorities to share; null: libcurl reads its own
        bool allowPlainHttp = false;
        std::size_t maxReplyBytes = 0;
    };

    CurlTransfer(HttpRequest request, Completion completion);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Sets the handle up. Nothing when it is ready to run; else why the request cannot be sent.
    std::optional<TransportError> prepare(const Options& options);

    CURL* handle() const { return handle_; }

    // The outcome once libcurl reports the transfer done with `code`.
    HttpResult finish(CURLcode code);

    // Whether a transfer that ended with `code` goes out once more, on a new connection: it ran on
    // a connection kept from an earlier request and broke before any byte of a reply came, as
    // when the server closes a connection it found idle just as the request goes out (a server
    // closing an idle connection has not taken the request in, which is why browsers do the same).
    // Sets the handle up for it when so; only once per transfer.
    bool retryOnNewConnection(CURLcode code);

    Completion takeCompletion() { return std::move(completion_); }

private:
    static std::size_t receive(char* data, std::size_t size, std::size_t count, void* self);
    static CURLcode setUpTls(CURL* handle, void* context, void* trust);

    HttpRequest request_;
    Completion completion_;
    CURL* handle_;
    curl_slist* headers_ = nullptr;
    curl_mime* mime_ = nullptr;
    std::string replyBody_;
    std::size_t maxReplyBytes_ = 0;
    bool overCap_ = false;
    bool retried_ = false;
};

}  // namespace kit
