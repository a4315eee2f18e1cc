#pragma once

#include "foundation/network/ByteCoding.h"
#include "foundation/network/ZVFailure.h"
#include "platform/core/Json.h"
#include "platform/graphics/Image.h"
#include "platform/net/HttpClient.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one gateway between the client and the operator's API. Every address is signed with a
// RequestToken; the reply's ResponseEnvelope is checked, its payload opened (an RSA-wrapped AES
// key, then AES) into a DecryptedResponse, an expired session noticed, the response cache
// answered from or filled, and exactly one of the two callbacks called, on the main thread: the
// success callback with the payload, or the failure callback with a message text, a transport
// error or nothing.
//
// All operations are static and may be called from any thread. Each request uses its own HTTP
// client on the shared URL session; nothing is retried. Neither sent addresses (they carry the
// token) nor decrypted payloads are ever written to the console.
//
// Settings: "token.productWord" and "token.keyText" (the sign), "crypto.aesIv" (the reply IV);
// the private key comes from ZVCryptor.
class ZVNetwork {
public:
    // A success value: the payload (as a rule an object), the inner "msg" text when there is no
    // payload, an empty object, or (file upload) the envelope itself.
    using Success = std::function<void(const kit::Json& value)>;
    using Failure = std::function<void(const ZVFailure& failure)>;

    static constexpr double kTimeoutInterval = 20;
    // The failure text of a reply that cannot be read or opened.
    static constexpr const char* kFormatErrorMessage = "返回数据封装格式错误!";

    // How a received reply is handled: requests and image uploads are opened, the file upload's
    // envelope is handed over as it is; both uploads write "Error: %@" and "Success: %@".
    enum class ReplyKind { Request, ImageUpload, FileUpload };

    // The device identifier: the keychain item "UUID", filled with the device's vendor
    // identifier when empty. Read once per process and kept; a failed read is tried again.
    static std::string getUUID();

    // The RequestToken for an address: Base64 of "sign,uuid,seconds,model,build,ios", where the
    // sign is the MD5 hex of "address,productWord,tokenKeyText".
    static std::string getToken(const std::string& url);
    // The address with "://" restored after its scheme when path joining folded it to ":/",
    // followed by "?token=" and the token of that address (not percent-escaped).
    static std::string appToken(const std::string& url);

    // Form-encoded POST, 20 s.
    static void post(const std::string& url, const kit::Json& params, Success success, Failure failure);
    // GET with the parameters after "&" in the query, 20 s.
    static void get(const std::string& url, const kit::Json& params, Success success, Failure failure);
    // GET with the given timeout in seconds.
    static void get(const std::string& url, double timeoutInterval, const kit::Json& params, Success success,
                    Failure failure);
    // Multipart POST, 20 s: the parameters as text parts, then each part name paired with the image
    // at the same position, as JPEG of quality 1.0 in a file "<name>.png" of type image/jpeg. Fewer
    // images than names, or an image that cannot be encoded, fails the call without sending.
    static void uploadImageWithUrl(const std::string& url, const kit::Json& parmeter,
                                   const std::vector<std::string>& imageName, const std::vector<kit::ImagePtr>& image,
                                   Success success, Failure failure);
    // Multipart POST, 20 s: the parameters, then one file part (application/octet-stream). The
    // reply is checked but not opened: success hands over the envelope.
    static void uploadFileWithUrl(const std::string& url, const kit::Json& parmeter, std::string data,
                                  const std::string& name, const std::string& fileName, Success success,
                                  Failure failure);

    // The 16-byte reply IV (the setting's UTF-8 bytes).
    static ByteCoding::Bytes ivData();
    // The JSON value of a text, or nothing. A text that does not parse writes "json解析失败：%@"
    // with the reason (never the text); no text gives nothing without a line.
    static std::optional<kit::Json> dictionaryWithJsonString(std::optional<std::string_view> text);
    // Opens the envelope's payload and calls one callback. `url` is the address as sent.
    static void decryptResponse(const kit::Json& envelope, const std::string& url, Success success,
                                Failure failure);

    // Everything after the HTTP client: the envelope check, the opening and the cache cycle, for
    // a reply to a request sent to `url` (the address as sent, with its token).
    static void handleReply(const kit::HttpClient::Reply& reply, const std::string& url, ReplyKind kind,
                            Success success, Failure failure);

    // The address under which a fresh payload is stored: the key address (the sent address cut
    // before its first "?") with its version element, the path element before the last one,
    // replaced by the payload's "cacheVersion" when it is "0". Nothing when the payload has no
    // usable "cacheVersion".
    static std::optional<std::string> storedCacheAddress(std::string_view keyAddress, const kit::Json& payload);

    // The device model name that goes into every token. The application hands in
    // ZVAnalytics::deviceString at start (the analytics recorder sits above the transport);
    // until then the device's machine identifier is used with each "," replaced by "-".
    static void setDeviceStringProvider(std::function<std::string()> provider);

    // Forgets the device identifier and the device-model provider.
    static void resetForTests();
};
