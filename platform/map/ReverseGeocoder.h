#pragma once

#include "platform/core/Clock.h"
#include "platform/map/ReverseGeoCodeResult.h"
#include "platform/map/TileLoader.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit {

class ReverseGeocoder;

// Receives the reverse geocoder's answers, on the main thread.
class ReverseGeocoderDelegate {
public:
    virtual ~ReverseGeocoderDelegate() = default;
    // `error` is ReverseGeocoder::kNoError with a result, another code with an empty one.
    virtual void onGetReverseGeoCodeResult(ReverseGeocoder& geocoder, const ReverseGeoCodeResult& result, int error) {
        (void)geocoder;
        (void)result;
        (void)error;
    }
};

// Asks the geocoding service (the settings' "map.geocodeUrl", to which "<lat>,<lon>" is added as
// one escaped path element) for the city, district and points of interest around a coordinate.
// Every accepted request gets exactly one answer through the delegate held at answer time; a
// request is accepted unless the coordinate is invalid or no service is configured.
// Main thread only.
class ReverseGeocoder : public std::enable_shared_from_this<ReverseGeocoder> {
public:
    enum Error : int {
        kNoError = 0,
        kResultNotFound = 1,   // the service knows no place there
        kNetworkError = 2,     // no reply, or a status other than 200
        kBadReply = 3,         // the reply is not the service's answer
    };
    static constexpr std::size_t kMaxReplyBytes = 256u << 10;

    // On the current runtime's settings and the shared URL session.
    static std::shared_ptr<ReverseGeocoder> create();
    static std::shared_ptr<ReverseGeocoder> create(std::string baseURL, TileLoader::Fetch fetch);

    void setDelegate(std::weak_ptr<ReverseGeocoderDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ReverseGeocoderDelegate> delegate() const { return delegate_.lock(); }

    // Sends the request; false when it cannot be sent (then no answer follows).
    bool reverseGeoCode(Coordinate2D coordinate);

    // The request address for the coordinate; empty when there is none.
    std::string requestURL(Coordinate2D coordinate) const;
    // Reads the service's reply.
    static int parseReply(const std::string& body, Coordinate2D asked, ReverseGeoCodeResult& result);

private:
    ReverseGeocoder(std::string baseURL, TileLoader::Fetch fetch) : baseURL_(std::move(baseURL)), fetch_(std::move(fetch)) {}
    void answer(const ReverseGeoCodeResult& result, int error);

    std::string baseURL_;
    TileLoader::Fetch fetch_;
    std::weak_ptr<ReverseGeocoderDelegate> delegate_;
};

}  // namespace kit
