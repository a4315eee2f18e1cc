/*
 * Runs one HTTP exchange on a libcurl easy handle. prepare turns the stored request into handle
 * options, receive gathers the reply body while libcurl runs, and finish turns the result code
 * into a response or a typed error. prepare must succeed before the handle runs, and finish moves
 * the body out, so it is called once per transfer. Between the two, retryOnNewConnection may set
 * the same handle up for one more run. The request body, header list and form stay owned by the
 * object because libcurl reads them in place.
 */
#include "platform/net/CurlTransfer.h"

#include "platform/core/Text.h"
#include "platform/net/CookieStore.h"
#include "platform/net/TrustStore.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <chrono>
#include <type_traits>

namespace kit {
namespace {

using Kind = TransportError::Kind;

// overCap separates the two causes of CURLE_WRITE_ERROR: with it set, receive refused bytes over
// the cap and the kind is ReplyTooLarge. A code not listed keeps Kind::Other.
TransportError errorFor(CURLcode code, bool overCap) {
    Kind kind = Kind::Other;
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        kind = Kind::InvalidRequest;
        break;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        kind = Kind::CannotConnect;
        break;
    case CURLE_OPERATION_TIMEDOUT:
        kind = Kind::TimedOut;
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED:
        kind = Kind::SecureConnectionFailed;
        break;
    case CURLE_FILESIZE_EXCEEDED:
        kind = Kind::ReplyTooLarge;
        break;
    case CURLE_WRITE_ERROR:
        kind = overCap ? Kind::ReplyTooLarge : Kind::Other;
        break;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        kind = Kind::ConnectionLost;
        break;
    default:
        break;
    }
    // libcurl's generic text for the code: it never names the address.
    return {kind, static_cast<long>(code), curl_easy_strerror(code)};
}

// The scheme of an absolute address, lower-cased; empty when there is none.
std::string schemeOf(std::string_view url) {
    const auto end = url.find("://");
    if (end == std::string_view::npos) return {};
    return toLower(url.substr(0, end));
}

}  // namespace

CurlTransfer::CurlTransfer(HttpRequest request, Completion completion)
    : request_(std::move(request)), completion_(std::move(completion)), handle_(curl_easy_init()) {}

CurlTransfer::~CurlTransfer() {
    // The easy handle goes first, since it still refers to the form and the header list until it
    // is cleaned up.
    if (handle_) curl_easy_cleanup(handle_);
    if (mime_) curl_mime_free(mime_);
    if (headers_) curl_slist_free_all(headers_);
}

std::optional<TransportError> CurlTransfer::prepare(const Options& options) {
    if (!handle_) return TransportError{Kind::Other, 0, "cannot create a transfer"};

    // A request can only narrow what the session allows: http passes when the session permits it
    // and the request does not insist on https.
    const bool plainHttp = options.allowPlainHttp && !request_.httpsOnly;
    const auto scheme = schemeOf(request_.url);
    if (scheme == "http") {
        if (!plainHttp) {
            return TransportError{Kind::InsecureAddress, 0, "plain http is not allowed; use https"};
        }
    } else if (scheme != "https") {
        return TransportError{Kind::InvalidRequest, 0, "the address is not an http or https address"};
    }

    CURL* h = handle_;
    curl_easy_setopt(h, CURLOPT_URL, request_.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, plainHttp ? "http,https" : "https");
    // A redirect is not followed; the 3xx reply comes back through finish as an ordinary response
    // with its own status.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which is required when transfers run in a
    // process with several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PRIVATE, this);

    const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(request_.timeout).count();
    // libcurl takes 0 as "no limit", so a timeout that is negative or rounds down to 0 ms becomes
    // 1 ms: 0.4 ms ends almost at once instead of waiting forever.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<decltype(timeout)>(timeout, 1)));

    // Certificate and host checks are never switched off. With a trust store, libcurl reads no
    // authorities of its own for each new connection: the connection shares the store.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (options.trust) {
        curl_easy_setopt(h, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &CurlTransfer::setUpTls);
        // The option takes a plain void pointer, hence the cast; setUpTls makes it const again.
        // The store must stay alive while the handle can open connections.
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, const_cast<TrustStore*>(options.trust));
    }

    if (options.cookies) options.cookies->attach(h);

    maxReplyBytes_ = options.maxReplyBytes;
    // A cap of 0 means no limit. This option refuses a reply by its declared length; receive
    // counts the bytes that really arrive, which also covers replies that declare no length.
    if (maxReplyBytes_ > 0) {
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxReplyBytes_));
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CurlTransfer::receive);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);

    for (const auto& [name, value] : request_.headers) {
        // curl_slist_append copies the text, so the temporary string may go away after the call.
        headers_ = curl_slist_append(headers_, (name + ": " + value).c_str());
    }
    // Send bodies at once rather than waiting for a 100 Continue.
    headers_ = curl_slist_append(headers_, "Expect:");

    // A GET goes out without a body, whatever request_.body holds.
    if (request_.method == HttpRequest::Method::Get) {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (const auto* data = std::get_if<HttpRequest::DataBody>(&request_.body)) {
        // libcurl reads the body in place from request_, which lives as long as the handle.
        headers_ = curl_slist_append(headers_, ("Content-Type: " + data->contentType).c_str());
        // The explicit size lets the body hold zero bytes; without it libcurl would measure the
        // data as a C string.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data->data.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, data->data.data());
    } else if (const auto* multipart = std::get_if<HttpRequest::MultipartBody>(&request_.body)) {
        mime_ = curl_mime_init(h);
        for (const auto& part : multipart->parts) {
            curl_mimepart* field = curl_mime_addpart(mime_);
            curl_mime_name(field, part.name.c_str());
            // Names and data are copied into the form, so the parts are not read again once this
            // loop ends.
            curl_mime_data(field, part.data.data(), part.data.size());
            if (part.fileName) curl_mime_filename(field, part.fileName->c_str());
            if (part.contentType) curl_mime_type(field, part.contentType->c_str());
        }
        // libcurl writes the multipart Content-Type itself, because only it knows the boundary
        // between the parts.
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime_);
    } else {
        // A POST without a body still needs an empty field set, or libcurl would ask its read
        // callback for the data.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, "");
    }
    // The list is handed over once complete, after the branches above have had their chance to add
    // a Content-Type.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers_);
    return std::nullopt;
}

HttpResult CurlTransfer::finish(CURLcode code) {
    if (code != CURLE_OK) return errorFor(code, overCap_);
    HttpResponse response;
    // Any status counts as a response here, so a 404 is an HttpResponse and not a TransportError.
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &response.statusCode);
    // The pointer stays null when the reply has no Content-Type. Otherwise the text belongs to the
    // handle, so it is copied.
    const char* contentType = nullptr;
    curl_easy_getinfo(handle_, CURLINFO_CONTENT_TYPE, &contentType);
    if (contentType) response.contentType = contentType;
    response.body = std::move(replyBody_);
    return response;
}

bool CurlTransfer::retryOnNewConnection(CURLcode code) {
    if (retried_) return false;
    if (code != CURLE_SEND_ERROR && code != CURLE_RECV_ERROR && code != CURLE_GOT_NOTHING) return false;
    long newConnections = 0;
    long headerBytes = 0;
    curl_easy_getinfo(handle_, CURLINFO_NUM_CONNECTS, &newConnections);
    curl_easy_getinfo(handle_, CURLINFO_HEADER_SIZE, &headerBytes);
    // Zero new connections means the request ran on a reused one. A failure on a connection just
    // opened counts 1 and is final, and so is one after any header or body byte, since the server
    // had then begun to answer.
    if (newConnections != 0 || headerBytes != 0 || !replyBody_.empty()) return false;
    retried_ = true;
    // Keeps the second run away from the connection pool, where another idle connection could be
    // just as dead.
    curl_easy_setopt(handle_, CURLOPT_FRESH_CONNECT, 1L);
    return true;
}

std::size_t CurlTransfer::receive(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const std::size_t length = size * count;
    // Checked before appending, so the buffer never grows over the cap: with a cap of 100 and 90
    // bytes held, a piece of 10 fits and a piece of 20 is refused.
    if (transfer.maxReplyBytes_ > 0 && transfer.replyBody_.size() + length > transfer.maxReplyBytes_) {
        transfer.overCap_ = true;
        return 0;  // stops the transfer with CURLE_WRITE_ERROR
    }
    transfer.replyBody_.append(data, length);
    return length;
}

// libcurl calls this with the TLS context of a new connection before the handshake. The failure
// code ends the connection, and errorFor reports it as SecureConnectionFailed.
CURLcode CurlTransfer::setUpTls(CURL*, void* context, void* trust) {
    return static_cast<const TrustStore*>(trust)->installIn(static_cast<SSL_CTX*>(context)) ? CURLE_OK
                                                                                            : CURLE_SSL_CACERT_BADFILE;
}

}  // namespace kit
