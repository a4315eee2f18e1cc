/*
 * Checks how a coordinate is turned into a geocoding request and how the reply is turned into a
 * result or an error code. Requests queue up in a scripted server, the test answers them by hand,
 * and a recording delegate collects the outcomes in order. Reply parsing and address building are
 * also tested directly, without a server.
 */
#include "platform/map/ReverseGeocoder.h"

#include "tests/platform/map/MapTestSupport.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kit {
namespace {

// Keeps results and errors in order of arrival, so a test can match each one to its request and
// notice an extra answer.
class GeocodeRecorder : public ReverseGeocoderDelegate {
public:
    void onGetReverseGeoCodeResult(ReverseGeocoder&, const ReverseGeoCodeResult& result, int error) override {
        answers.emplace_back(result, error);
    }
    std::vector<std::pair<ReverseGeoCodeResult, int>> answers;
};

class ReverseGeocoderTest : public zova::test::RuntimeTest {
protected:
    ReverseGeocoderTest() { geocoder_->setDelegate(recorder_); }

    test::ScriptedTileServer server_;
    // The base address has no trailing slash here, so the geocoder must put one in before the
    // coordinate.
    std::shared_ptr<ReverseGeocoder> geocoder_ = ReverseGeocoder::create("https://geo.test/map/geocode", server_.fetch());
    std::shared_ptr<GeocodeRecorder> recorder_ = std::make_shared<GeocodeRecorder>();
};

TEST_F(ReverseGeocoderTest, AsksWithOneEscapedElementAndAnswersEveryRequestOnce) {
    ASSERT_TRUE(geocoder_->reverseGeoCode({39.9042, 116.4074}));
    ASSERT_TRUE(geocoder_->reverseGeoCode({31.2304, 121.4737}));
    ASSERT_EQ(server_.pending.size(), 2u);
    // Latitude comes first, and both numbers are written with six decimals.
    EXPECT_EQ(server_.pending[0].request.url, "https://geo.test/map/geocode/39.904200,116.407400");
    EXPECT_FALSE(geocoder_->reverseGeoCode({NAN, 116})) << "no request, so no answer";
    EXPECT_FALSE(geocoder_->reverseGeoCode({91, 116}));

    // Answers the oldest request and takes it off the queue, so front() below is the second one.
    // The stray 7 in the list is not an object and must be skipped, leaving one place.
    server_.answer(200, R"({"status":0,"city":"北京","district":"东城区","address":"北京东城区",)"
                        R"("pois":[{"name":"东城区","city":"北京","lat":39.9288,"lon":116.4164,"distance":2800}, 7]})");
    server_.pending.front().done(TransportError{TransportError::Kind::TimedOut, 28, "slow"});
    // Calling done directly leaves the entry in the queue, so it is removed by hand.
    server_.pending.clear();
    // Two answers for four calls: the refused coordinates only returned false and never reached
    // the delegate.
    ASSERT_EQ(recorder_->answers.size(), 2u);
    const auto& [result, error] = recorder_->answers[0];
    EXPECT_EQ(error, ReverseGeocoder::kNoError);
    EXPECT_EQ(result.addressDetail.city, "北京");
    EXPECT_EQ(result.addressDetail.district, "东城区");
    ASSERT_EQ(result.poiList.size(), 1u);
    EXPECT_EQ(result.poiList[0].city, "北京");
    EXPECT_EQ(result.poiList[0].distance, 2800);
    // The reply names no position of its own; the location is the coordinate that was asked for.
    EXPECT_EQ(result.location, (Coordinate2D{39.9042, 116.4074}));
    EXPECT_EQ(recorder_->answers[1].second, ReverseGeocoder::kNetworkError);
    EXPECT_TRUE(recorder_->answers[1].first.poiList.empty());
}

TEST(ReverseGeocoderReplyTest, TellsEveryKindOfReplyApart) {
    struct Case {
        std::string body;
        int error;
    };
    // Only a numeric status 0 with a city is a result, and an empty district is allowed. Status 1
    // means nothing was found; everything else, including malformed JSON, counts as a bad reply.
    const Case cases[] = {
        {R"({"status":0,"city":"上海","district":"","pois":[]})", ReverseGeocoder::kNoError},
        {R"({"status":1})", ReverseGeocoder::kResultNotFound},
        {R"({"status":0,"pois":[]})", ReverseGeocoder::kBadReply},      // no city
        {R"({"status":"0","city":"上海"})", ReverseGeocoder::kBadReply}, // a text status
        {R"({"status":2})", ReverseGeocoder::kBadReply},
        {R"(["status",0])", ReverseGeocoder::kBadReply},
        {"", ReverseGeocoder::kBadReply},
        {std::string(200, '[') , ReverseGeocoder::kBadReply},          // past the depth limit
    };
    for (const auto& c : cases) {
        ReverseGeoCodeResult result;
        EXPECT_EQ(ReverseGeocoder::parseReply(c.body, {1, 2}, result), c.error) << c.body;
    }
}

TEST(ReverseGeocoderAddressTest, RefusesAddressesThatAreNotWebAddresses) {
    // No fetch function is needed, because without a usable address the call returns false before
    // anything is sent.
    const auto none = ReverseGeocoder::create("", nullptr);
    EXPECT_EQ(none->requestURL({1, 2}), "");
    EXPECT_FALSE(none->reverseGeoCode({1, 2}));
    EXPECT_EQ(ReverseGeocoder::create("file:///tmp/", nullptr)->requestURL({1, 2}), "");
    // A base that already ends in a slash does not get a second one.
    EXPECT_EQ(ReverseGeocoder::create("http://h.test/g/", nullptr)->requestURL({-1.5, -2}), "http://h.test/g/-1.500000,-2.000000");
}

}  // namespace
}  // namespace kit
