/*
 * Turns a coordinate into a request to the configured service and its JSON reply into a result for
 * the delegate. reverseGeoCode builds the address, hands the request to the injected fetch
 * function and returns; the reply callback checks transport, status and size before parseReply
 * reads the body. Success and failure both leave through answer, which looks up the delegate at
 * that moment.
 */
#include "platform/map/ReverseGeocoder.h"

#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/map/MercatorProjection.h"
#include "platform/net/RemoteImageLoader.h"

#include <variant>

namespace kit {
namespace {

// A missing key or a value of another type reads as empty, so optional fields need no checks by
// the caller.
std::string geocoderText(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double geocoderNumber(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : 0;
}

}  // namespace

std::shared_ptr<ReverseGeocoder> ReverseGeocoder::create() {
    std::string base;
    if (Runtime::exists()) base = Runtime::current().settings().string("map.geocodeUrl").value_or("");
    return create(std::move(base), TileLoader::sharedSessionFetch());
}

std::shared_ptr<ReverseGeocoder> ReverseGeocoder::create(std::string baseURL, TileLoader::Fetch fetch) {
    // The constructor is private, which rules out make_shared; shared ownership is needed for
    // weak_from_this in reverseGeoCode.
    return std::shared_ptr<ReverseGeocoder>(new ReverseGeocoder(std::move(baseURL), std::move(fetch)));
}

std::string ReverseGeocoder::requestURL(Coordinate2D coordinate) const {
    if (!MercatorProjection::isValid(coordinate) || !RemoteImageLoader::isLoadableURL(baseURL_)) return {};
    std::string url = baseURL_;
    // One slash separates base and element, whether or not the setting ends in one. Latitude 39.9
    // and longitude 116.4 then add "39.900000,116.400000".
    if (url.back() != '/') url += '/';
    // Numbers without the locale; the element is escaped as a whole (only "," and "." and "-"
    // and digits ever appear, which stay as they are).
    return url + percentEncode(kit::format("%f,%f", coordinate.latitude, coordinate.longitude), kPathSegmentAllowedCharacters);
}

bool ReverseGeocoder::reverseGeoCode(Coordinate2D coordinate) {
    const std::string url = requestURL(coordinate);
    if (url.empty() || !fetch_) return false;
    HttpRequest request;
    request.url = url;
    request.timeout = seconds(20);
    // The weak pointer lets the geocoder go away while a request is out; its reply is then
    // dropped. A fetch may also reply before it returns, as the shared one does without a session,
    // so the delegate can be called inside reverseGeoCode.
    fetch_(std::move(request), [weak = weak_from_this(), coordinate](HttpResult reply) {
        auto self = weak.lock();
        if (!self) return;
        ReverseGeoCodeResult result;
        const auto* response = std::get_if<HttpResponse>(&reply);
        if (!response || response->statusCode != 200) {
            self->answer(result, kNetworkError);
            return;
        }
        if (response->body.size() > kMaxReplyBytes) {
            self->answer(result, kBadReply);
            return;
        }
        const int error = parseReply(response->body, coordinate, result);
        // parseReply may have filled some fields before it reported an error, so a failure passes
        // on a fresh empty result.
        self->answer(error == kNoError ? result : ReverseGeoCodeResult{}, error);
    });
    return true;
}

// Expects a fresh result, since points of interest are appended to its list. Status 0 means found
// and 1 means no place; another value, or one that is not an integer, is a bad reply.
int ReverseGeocoder::parseReply(const std::string& body, Coordinate2D asked, ReverseGeoCodeResult& result) {
    const auto json = parseJson(body);
    if (!json || !json->is_object()) return kBadReply;
    const auto status = json->find("status");
    if (status == json->end() || !status->is_number_integer()) return kBadReply;
    if (status->get<int>() == 1) return kResultNotFound;
    if (status->get<int>() != 0) return kBadReply;
    result.location = asked;
    result.address = geocoderText(*json, "address");
    result.addressDetail.city = geocoderText(*json, "city");
    result.addressDetail.district = geocoderText(*json, "district");
    if (const auto pois = json->find("pois"); pois != json->end() && pois->is_array()) {
        for (const auto& poi : *pois) {
            if (!poi.is_object()) continue;
            result.poiList.push_back({geocoderText(poi, "name"), geocoderText(poi, "city"),
                                      {geocoderNumber(poi, "lat"), geocoderNumber(poi, "lon")},
                                      geocoderNumber(poi, "distance")});
        }
    }
    // The city is the one required text; an answer without it counts as bad even with status 0.
    return result.addressDetail.city.empty() ? kBadReply : kNoError;
}

void ReverseGeocoder::answer(const ReverseGeoCodeResult& result, int error) {
    if (auto target = delegate()) target->onGetReverseGeoCodeResult(*this, result, error);
}

}  // namespace kit
