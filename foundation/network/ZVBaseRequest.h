#pragma once

#include "foundation/network/ZVFailure.h"
#include "platform/core/Json.h"
#include "platform/graphics/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The base of the request objects: one object stands for one call of one API endpoint. A subclass
// (through ZVRequest<Derived>) fixes the address in its constructor and declares its wire
// parameters in a field table; a screen makes the object with zv_request(), fills its fields,
// chooses POST or GET and sends it with one call. The reply comes back in one completion.
//
// The control properties zv_url, zv_isPost, zv_extraParams and zv_timeInterval never reach the
// wire under their own names. The base adds no token, decryption or caching of its own: it hands
// the request to ZVNetwork.
//
// Objects live in std::shared_ptr (zv_request makes them so); a sent object is kept alive by the
// transport's callbacks until its completion has run. Main thread only.
class ZVBaseRequest : public std::enable_shared_from_this<ZVBaseRequest> {
public:
    // (response, success flag, message): the response and no message on success; no response
    // and the message on failure. A failure's message is the text of the server or the client,
    // or the empty text for a transport error or a failure without a text.
    using Completion = std::function<void(const std::optional<kit::Json>& response, bool success,
                                          const std::optional<std::string>& message)>;

    ZVBaseRequest() = default;
    virtual ~ZVBaseRequest() = default;
    ZVBaseRequest(const ZVBaseRequest&) = delete;
    ZVBaseRequest& operator=(const ZVBaseRequest&) = delete;

    // A new plain request. Subclasses of ZVRequest<Derived> answer with a new Derived.
    static std::shared_ptr<ZVBaseRequest> zv_request();
    static std::shared_ptr<ZVBaseRequest> zv_requestWithUrl(std::string url);
    // Always a plain ZVBaseRequest, with the address and the method set.
    static std::shared_ptr<ZVBaseRequest> zv_requestWithUrl(std::string url, bool isPost);

    // The full request address; empty: the request is never sent.
    std::string zv_url;
    // True: a form-encoded POST; false: a GET with the parameters in the query.
    bool zv_isPost = false;
    // Further parameters merged over the object's own (a JSON object), or null.
    kit::Json zv_extraParams;
    // For a GET, a positive value in seconds replaces the transport's 20 s timeout.
    double zv_timeInterval = 0;

    // The parameters on the wire: the object's own fields that have a value, with the entries of
    // zv_extraParams merged over them; control keys and null values are dropped.
    kit::Json params() const;

    // Sends the request; the completion runs once on the main thread. Nothing is sent, and the
    // completion is not called, when zv_url is empty.
    void zv_sendRequestWithCompletion(Completion completion);
    // Multipart upload to zv_url: the parameters, then each part name with the image at the same
    // position.
    void zv_sendMutipleImagesRequestWithImages(std::vector<kit::ImagePtr> images, std::vector<std::string> imagenames,
                                               Completion completion);
    // Multipart upload to zv_url: the parameters, then one file part.
    void zv_sendFileWithData(std::string data, std::string filename, std::string name, Completion completion);

    // The object's own parameters as a JSON object, keyed by wire name; fields without a value are
    // left out. The base has none.
    virtual kit::Json modelToJSONObject() const { return kit::Json::object(); }

protected:
    // Runs the completion with (response, true, nothing) when there is one.
    static void _requestSuccessWithResponse(const kit::Json& response, const Completion& completion);
    // Runs the completion with (nothing, false, message) when there is one.
    static void _requestFaildWithMsg(const ZVFailure& failure, const Completion& completion);

private:
    // The transport callbacks: they hold this object (when it is shared) and the completion.
    std::pair<std::function<void(const kit::Json&)>, std::function<void(const ZVFailure&)>> callbacks(
        Completion completion);
};
