/*
 * Turns a request object's fields into wire parameters and hands them to ZVNetwork as a GET, a
 * POST or a multipart upload. The send methods return early on an empty zv_url and otherwise
 * combine params() with the callback pair from callbacks(). That pair joins the transport's
 * separate success and failure paths into the one completion. Sending changes none of the object's
 * fields, so it can be sent again with whatever values it holds then.
 */
#include "foundation/network/ZVBaseRequest.h"

#include "foundation/network/ZVNetwork.h"

#include <array>
#include <string_view>
#include <utility>

namespace {

// The control properties; they never go on the wire under these names.
constexpr std::array<std::string_view, 3> kControlKeys{"zv_isPost", "zv_url", "zv_timeInterval"};

}  // namespace

std::shared_ptr<ZVBaseRequest> ZVBaseRequest::zv_request() { return std::make_shared<ZVBaseRequest>(); }

std::shared_ptr<ZVBaseRequest> ZVBaseRequest::zv_requestWithUrl(std::string url) {
    return zv_requestWithUrl(std::move(url), false);
}

std::shared_ptr<ZVBaseRequest> ZVBaseRequest::zv_requestWithUrl(std::string url, bool isPost) {
    auto request = std::make_shared<ZVBaseRequest>();
    request->zv_url = std::move(url);
    request->zv_isPost = isPost;
    return request;
}

kit::Json ZVBaseRequest::params() const {
    kit::Json object = modelToJSONObject();
    // Without an object there is nothing to merge into, so the extra parameters stand alone and
    // the steps below do not run.
    if (!object.is_object()) return zv_extraParams;

    // The extra entries are merged before the control keys go, so an extra entry under a control
    // name is dropped as well.
    object.erase("zv_extraParams");
    if (zv_extraParams.is_object()) {
        // An extra entry wins over a field of the same name: {"page":1} with the extra {"page":2}
        // gives {"page":2}. A null extra also overwrites, and the last loop then removes the
        // entry.
        for (const auto& [key, value] : zv_extraParams.items()) object[key] = value;
    }
    for (const auto key : kControlKeys) object.erase(std::string(key));
    // erase() returns the entry after the removed one, so the loop steps forward itself only when
    // nothing was erased.
    for (auto entry = object.begin(); entry != object.end();) {
        entry = entry->is_null() ? object.erase(entry) : std::next(entry);
    }
    return object;
}

std::pair<std::function<void(const kit::Json&)>, std::function<void(const ZVFailure&)>> ZVBaseRequest::callbacks(
    Completion completion) {
    // A request made outside a shared_ptr cannot be held; nothing below touches it either way.
    const std::shared_ptr<ZVBaseRequest> self = weak_from_this().lock();
    // Each callback has its own copy of the completion, since either may be the one that runs.
    return {[self, completion](const kit::Json& response) { _requestSuccessWithResponse(response, completion); },
            [self, completion](const ZVFailure& failure) { _requestFaildWithMsg(failure, completion); }};
}

void ZVBaseRequest::zv_sendRequestWithCompletion(Completion completion) {
    if (zv_url.empty()) return;
    const kit::Json parameters = params();
    auto [success, failure] = callbacks(std::move(completion));
    // POST is tested first, so zv_timeInterval has no effect on it. For a GET, zero or a negative
    // value selects the overload with the default timeout.
    if (zv_isPost) {
        ZVNetwork::post(zv_url, parameters, std::move(success), std::move(failure));
    } else if (zv_timeInterval > 0) {
        ZVNetwork::get(zv_url, zv_timeInterval, parameters, std::move(success), std::move(failure));
    } else {
        ZVNetwork::get(zv_url, parameters, std::move(success), std::move(failure));
    }
}

void ZVBaseRequest::zv_sendMutipleImagesRequestWithImages(std::vector<kit::ImagePtr> images,
                                                          std::vector<std::string> imagenames, Completion completion) {
    if (zv_url.empty()) return;
    auto [success, failure] = callbacks(std::move(completion));
    ZVNetwork::uploadImageWithUrl(zv_url, params(), imagenames, images, std::move(success), std::move(failure));
}

void ZVBaseRequest::zv_sendFileWithData(std::string data, std::string filename, std::string name,
                                        Completion completion) {
    if (zv_url.empty()) return;
    auto [success, failure] = callbacks(std::move(completion));
    // The part name goes before the file name here, the reverse of this method's own parameters.
    // Both are strings, so the compiler would not notice a swap.
    ZVNetwork::uploadFileWithUrl(zv_url, params(), std::move(data), name, filename, std::move(success),
                                 std::move(failure));
}

void ZVBaseRequest::_requestSuccessWithResponse(const kit::Json& response, const Completion& completion) {
    if (completion) completion(response, true, std::nullopt);
}

void ZVBaseRequest::_requestFaildWithMsg(const ZVFailure& failure, const Completion& completion) {
    if (!completion) return;
    const std::string* message = failure.message();
    // A failure without a message text still passes an empty string, not an absent one.
    completion(std::nullopt, false, message ? *message : std::string());
}
