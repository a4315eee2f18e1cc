/*
 * Drives the request operations against a sandbox server and checks what goes over the wire and
 * what comes back. The shared fixture resets the client's global state, starts an operation and
 * runs the event loop until its one callback has come. One family of tests puts a recorder in
 * place of the API and compares method, path, parameters and files; the other reads replies made
 * from the sandbox's sample data. Both depend on the response cache: a stored version goes into
 * the path only while the cache holds its reply, so cache writes are settled before the next
 * request.
 */
#include "foundation/network/RequestMaker.h"
#include "foundation/network/ZVAPIAddress.h"
#include "foundation/network/ZVCryptor.h"
#include "foundation/network/ZVNetwork.h"
#include "foundation/network/ZVRequestCache.h"
#include "foundation/state/ZVParamModel.h"
#include "foundation/state/ZVShopModel.h"
#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "platform/graphics/Image.h"
#include "sandbox/KeyMaterial.h"
#include "sandbox/SandboxCrypto.h"
#include "sandbox/SandboxServer.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>

namespace {

using kit::Json;
using Call = std::function<void(RequestMaker::Success, RequestMaker::Failure)>;

constexpr const char* kZhangwei = "zhangwei";
constexpr const char* kZhangweiPassword = "Zova@100001";

// The one callback a call received.
struct Outcome {
    // Counts both callbacks together, so a success followed by a failure shows as 2.
    int calls = 0;
    std::optional<Json> success;
    std::optional<ZVFailure> failure;
};

// gzip (window bits 31) of the bytes, as the analytics event file is written.
std::string gzip(std::string_view text) {
    z_stream stream{};
    // 31 is the largest window (15) plus 16, which asks zlib for a gzip header and trailer instead
    // of its own wrapper.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is asked after deflateInit2 so that it counts the gzip wrapper. The buffer then
    // has room for the largest possible result, which lets a single deflate call with Z_FINISH
    // complete the stream; the resize below cuts the string to the bytes written.
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A session state as after a yellow-pages sign-in in Beijing.
void fillSession(ZVParamModel& param) {
    param.setUser(ZVUserModel::modelWithDic(
        Json{{"productLine", 100001}, {"dispCityFullPath", "1"}, {"dispCateFullPath", "8601,86011,0"}}));
    auto city = std::make_shared<ZVCityModel>();
    // The city's centre and the user's position are different points, so the coordinates in a
    // request's path show which of the two was used.
    city->cityid = 1;
    city->lat = 39.9042;
    city->lon = 116.4074;
    param.setCity(city);
    param.setUserLatitude(39.908692);
    param.setUserLongitude(116.397477);
}

// Common ground of the two fixtures: the sandbox, a clean client state, and a call that waits
// for its one callback.
class RequestMakerFixture {
protected:
    // sandbox_ is built in the initialiser list, so the resets run with its runtime already in
    // place. The destructor's body likewise runs before sandbox_ is destroyed, so its resets still
    // find that runtime.
    explicit RequestMakerFixture(zova::test::SandboxFixture::Options options) : sandbox_(std::move(options)) {
        ZVCryptor::resetForTests();
        ZVNetwork::resetForTests();
        ZVParamModel::resetSharedParamModelForTests();
    }

    ~RequestMakerFixture() {
        ZVRequestCache::resetSharedCacheForTests();
        ZVParamModel::resetSharedParamModelForTests();
        ZVCryptor::resetForTests();
        ZVNetwork::resetForTests();
    }

    // Runs start with callbacks that write to a local outcome, then runs the loop until one has
    // come. The loop goes on to idle before the count is checked, because a second callback could
    // still be queued and would otherwise go unnoticed. The checks are not fatal: if no callback
    // comes, the caller gets an outcome with calls at 0 and both optionals empty.
    Outcome call(const Call& start) {
        Outcome outcome;
        start(
            [&](const Json& value) {
                ++outcome.calls;
                outcome.success = value;
            },
            [&](const ZVFailure& failure) {
                ++outcome.calls;
                outcome.failure = failure;
            });
        EXPECT_TRUE(sandbox_.env().runUntil([&] { return outcome.calls > 0; }));
        sandbox_.env().runUntilIdle();
        EXPECT_EQ(outcome.calls, 1);
        return outcome;
    }

    kit::UserDefaults& defaults() { return sandbox_.env().runtime().userDefaults(); }
    void setHttps(bool on) { defaults().setBool(on, ZVAPIAddress::kIsHttpsKey); }

    // Lets the response cache finish its writes.
    void settleCache() {
        // First the writes, then whatever is still queued on the loop. A test that stores a reply
        // calls this before a request whose path depends on it.
        ZVRequestCache::sharedCache().waitUntilWritesFinished();
        sandbox_.env().runUntilIdle();
    }

    std::string lastTarget() const { return sandbox_.server().exchanges().back().target; }

    zova::test::SandboxFixture sandbox_;
};

// ---------------------------------------------------------------------------------------------
// What each operation sends, read by a catch-all endpoint that records every request.

struct Received {
    std::string method;
    std::string path;
    bool secure = false;
    std::map<std::string, std::string> parameters;
    std::map<std::string, sandbox::ApiRequest::File> files;
};

class Recorder {
public:
    void routes(sandbox::SandboxServer& server) {
        // The handler captures this, so the recorder must live as long as the server; the static
        // recorder_ of the fixture below does.
        const auto record = [this](const sandbox::ApiRequest& request) {
            Received received{request.method, request.path, request.secure, {}, {}};
            for (const auto& [key, value] : request.parameters) received.parameters.emplace(key, value);
            for (const auto& [name, file] : request.files) received.files.emplace(name, file);
            const std::lock_guard lock(mutex_);
            received_.push_back(std::move(received));
            // A success envelope with empty data is enough for the operation to finish, since
            // these tests look at the request and not at the reply.
            return Json{{"ret", 0}, {"msg", ""}, {"data", Json::object()}};
        };
        server.route("GET", "api/phone/.*", record);
        server.route("POST", "api/phone/.*", record);
    }

    std::optional<Received> last() const {
        // The result is a copy made under the lock, so the caller can keep and change it while
        // further requests are recorded.
        const std::lock_guard lock(mutex_);
        if (received_.empty()) return std::nullopt;
        return received_.back();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Received> received_;
};

// Without `httpsBase` the client's settings give no https base: a plain-http deployment.
zova::test::SandboxFixture::Options recordingOptions(const std::shared_ptr<Recorder>& recorder, bool httpsBase) {
    zova::test::SandboxFixture::Options options;
    options.routes = [recorder](sandbox::SandboxServer& server) { recorder->routes(server); };
    if (!httpsBase) options.settingsPatch = Json{{"api", {{"httpsBase", nullptr}}}};
    return options;
}

class RequestMakerWireTest : public RequestMakerFixture, public ::testing::Test {
protected:
    // recorder_ is passed to a base class before the members of this object exist, which works
    // because it is static. The session and the two price-list ids are set here, so each test
    // starts from the same state and changes what it needs.
    explicit RequestMakerWireTest(bool httpsBase = true) : RequestMakerFixture(recordingOptions(recorder_, httpsBase)) {
        fillSession(*ZVParamModel::sharedParamModel());
        defaults().setInteger(86011, RequestMaker::kProductCateIdKey);
        defaults().setInteger(1, RequestMaker::kProductCityIdKey);
    }

    // The request the operation sent; fails the test when none arrived.
    Received sent(const Call& start) {
        // recorder_ is shared by the tests of this process, so last() could return an older
        // request. Counting the exchanges shows that this call made exactly one; value_or gives an
        // empty Received if nothing has been recorded yet.
        const auto before = sandbox_.server().exchanges().size();
        call(start);
        EXPECT_EQ(sandbox_.server().exchanges().size(), before + 1);
        return recorder_->last().value_or(Received{});
    }

    std::string http(const std::string& path) const { return sandbox_.server().httpBase() + path; }
    // An address on the base that requests go to (the settings give an https base).
    std::string api(const std::string& path) const { return sandbox_.server().httpsBase() + path; }

    static inline const std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

// The same with an https base in the settings and without one.
class RequestMakerWireBasesTest : public RequestMakerWireTest, public ::testing::WithParamInterface<bool> {
protected:
    // GetParam() is a static function and gtest sets its value before it builds the fixture. It
    // can therefore be used here although WithParamInterface, the second base, is not constructed
    // yet.
    RequestMakerWireBasesTest() : RequestMakerWireTest(GetParam()) {}
};

struct FilePart {
    std::string name;
    std::string fileName;
    std::string contentType;
};

// One row of the builder's table: the operation, and the request it must make.
struct Row {
    std::string name;
    Call call;
    std::string method;
    std::string path;  // after the base
    // This field and those below have defaults, so a row may stop after its path; the request is
    // then compared against no parameters and no files.
    std::map<std::string, std::string> parameters = {};
    std::vector<FilePart> files = {};
    bool alwaysHttp = false;
};

TEST_P(RequestMakerWireBasesTest, EveryOperationSendsItsAddressAndParameters) {
    const bool https = GetParam();
    // In the https round the flag is off and the rows still expect a secure request.
    setHttps(!https);  // what the version reply wrote chooses nothing
    const auto param = ZVParamModel::sharedParamModel();
    const auto image = kit::Image::withColor(kit::Color(0.2, 0.4, 0.6, 1), {8, 8});
    auto shop = std::make_shared<ZVShopModel>();
    // Both ids are above 4294967295, so a 32-bit integer on their way to the path would change the
    // digits.
    shop->userId = 41000000074;
    shop->enterpriseId = 5200000002;
    shop->dispCityFullPath = "1,1103";
    shop->dispCateFullPath = "8601,86011";
    shop->userType = 2;
    const std::string versionAddress = http("api/phone/update/version/ios");
    const std::string start = "2026-09-18";
    const std::string end = "2026-12-17";

    const std::vector<Row> rows = {
        {"version check",
         [&](auto s, auto f) {
             // The address is passed in complete and lies on the http base, which is why this row
             // sets alwaysHttp: it stays insecure even when the settings give an https base.
             RequestMaker::checkVersion(versionAddress, Json{{"v", "1"}}, s, f);
         },
         "GET",
         "api/phone/update/version/ios",
         {{"v", "1"}},
         {},
         true},
        {"sign-in",
         [](auto s, auto f) { RequestMaker::login(kZhangwei, kZhangweiPassword, s, f); },
         "POST",
         "api/phone/login/ios",
         {{"userName", kZhangwei}, {"os", "ios"}, {"latlng", "39.908692_116.397477"}, {"passWord", "(checked below)"}}},
        {"all cities", [](auto s, auto f) { RequestMaker::getAllCityListSuccess(s, f); }, "GET",
         "api/phone/utils/allcities/0/ios"},
        {"user's cities", [](auto s, auto f) { RequestMaker::getCityList(0, s, f); }, "GET",
         "api/phone/utils/cities/0/0/ios"},
        {"agency's cities", [](auto s, auto f) { RequestMaker::getCityList(1, s, f); }, "GET",
         "api/phone/utils/cities/1/0/ios"},
        {"categories", [](auto s, auto f) { RequestMaker::getCateList(100002, s, f); }, "GET",
         "api/phone/utils/cates/100002/0/ios"},
        {"daily traffic",
         [&](auto s, auto f) { RequestMaker::getPVData(100001, "1,0", "8601", start, end, "20240601", s, f); }, "GET",
         "api/phone/pv/daypv/100001/1,0/8601/2026-09-18/2026-12-17/0/ios"},
        {"traffic comparison",
         [&](auto s, auto f) { RequestMaker::getPVCompareData(100001, "1,1103", "8601", start, end, "7", s, f); },
         "GET", "api/phone/pv/avercomparepv/100001/1,1103/8601/2026-09-18/2026-12-17/0/ios"},
        {"active résumés",
         [&](auto s, auto f) {
             // No version at all gives the same "0" in the path as the "7" or "5" of the
             // neighbouring rows, whose replies the cache does not hold.
             RequestMaker::getActiveResumeData(100002, "2,1214", "9224,9225,0", start, end, std::nullopt, s, f);
         },
         "GET", "api/phone/resume/resumenum/active/100002/2,1214/9224,9225,0/2026-09-18/2026-12-17/0/ios"},
        {"delivered résumés",
         [&](auto s, auto f) { RequestMaker::getDeliveryResumeData(100002, "2", "9224", start, end, "5", s, f); },
         "GET", "api/phone/resume/resumenum/delivery/100002/2/9224/2026-09-18/2026-12-17/0/ios"},
        {"résumé comparison",
         [&](auto s, auto f) { RequestMaker::getCompareResumeData(100002, "2", "9224", start, end, "5", s, f); }, "GET",
         "api/phone/resume/resumenum/avercompare/100002/2/9224/2026-09-18/2026-12-17/0/ios"},
        // The centre in single precision, longitude first: 116.40394 is 116.403938 as a float.
        {"shops around a map point",
         [&](auto s, auto f) {
             // The map centre is given as latitude, then longitude, and goes out in the opposite
             // order. It wins over isOwnPlace "1". The page value travels as a parameter, not as a
             // path element.
             RequestMaker::getAroundShopDataGlobalParam(
                 *param,
                 Json{{"mapCenterCoord", "39.91512,116.40394"}, {"userType", "1"}, {"isOwnPlace", "1"}, {"range", "5"}},
                 Json{{"page", "2"}}, s, f);
         },
         "GET",
         "api/phone/enterprise/peers/100001/116.403938/39.915119/1/8601,86011/1/5/ios",
         {{"page", "2"}}},
        {"shops around the user",
         [&](auto s, auto f) {
             // An empty centre with isOwnPlace "1" falls back to the user's position: 116.397477
             // and 39.908692 become 116.397476 and 39.908691 in single precision. The range "-1"
             // is passed through as it is.
             RequestMaker::getAroundShopDataGlobalParam(
                 *param, Json{{"mapCenterCoord", ""}, {"userType", "2"}, {"isOwnPlace", "1"}, {"range", "-1"}},
                 Json::object(), s, f);
         },
         "GET", "api/phone/enterprise/peers/100001/116.397476/39.908691/1/8601,86011/2/-1/ios"},
        {"shops around the city centre",
         [&](auto s, auto f) {
             // Without a centre and with isOwnPlace 0 the city's coordinates are used. The values
             // are JSON numbers here and texts in the rows above, and both forms end up as plain
             // path elements.
             RequestMaker::getAroundShopDataGlobalParam(*param, Json{{"userType", 1}, {"isOwnPlace", 0}, {"range", 3}},
                                                        Json::object(), s, f);
         },
         "GET", "api/phone/enterprise/peers/100001/116.407402/39.904202/1/8601,86011/1/3/ios"},
        {"shop detail (its dictionary is not sent)",
         [&](auto s, auto f) {
             RequestMaker::getShopDetailDataGlbParam(*param, shop, Json{{"page", "2"}}, s, f);
         },
         "GET", "api/phone/enterprise/details/100001/41000000074/5200000002/1,1103/8601,86011/2/ios"},
        {"company lookup",
         [](auto s, auto f) {
             RequestMaker::getCompanyInfoByName(Json{{"name", "北京顺达家政服务有限公司"}, {"os", "ios"}}, s, f);
         },
         "POST",
         "api/phone/enterprise_info/get_info",
         {{"name", "北京顺达家政服务有限公司"}, {"os", "ios"}}},
        {"identity lookup",
         [](auto s, auto f) {
             RequestMaker::getIdMessageWithParams(
                 Json{{"userName", "shundajiazheng"}, {"isAgency", 0}, {"productLine", 100001}}, s, f);
         },
         "POST",
         "api/phone/paperscheck/bodyauth",
         {{"userName", "shundajiazheng"}, {"isAgency", "0"}, {"productLine", "100001"}}},
        {"bind check",
         [](auto s, auto f) {
             RequestMaker::checkUserBindWithParams(Json{{"userName", "a"}, {"name", "王建国"}}, s, f);
         },
         "POST",
         "api/phone/paperscheck/checkuserbind",
         {{"userName", "a"}, {"name", "王建国"}}},
        {"certification check",
         [](auto s, auto f) {
             RequestMaker::checkUserAuthWithParams(Json{{"userName", "a"}}, s, f);
         },
         "POST",
         "api/phone/paperscheck/checkuserauth",
         {{"userName", "a"}}},
        {"mobile check",
         [](auto s, auto f) {
             RequestMaker::checkUserMobileWithParams(Json{{"userName", "a"}}, s, f);
         },
         "POST",
         "api/phone/paperscheck/checkusermobile",
         {{"userName", "a"}}},
        {"certification report",
         [](auto s, auto f) {
             RequestMaker::supplybodyauthdataWithParams(Json{{"userName", "a"}}, s, f);
         },
         "POST",
         "api/phone/paperscheck/supplybodyauthdata",
         {{"userName", "a"}}},
        {"licence upload",
         [&](auto s, auto f) {
             RequestMaker::uploadBusinessMessage(Json{{"papersType", "501"}}, image, s, f);
         },
         "POST",
         "api/phone/paperscheck/license",
         {{"papersType", "501"}},
         {{"papersPic", "papersPic.png", "image/jpeg"}}},
        {"identity upload",
         [&](auto s, auto f) {
             // Three images go in and two named parts are expected: the operation has no part for
             // a third one.
             RequestMaker::uploadIdentityMessage(Json{{"papersType", "110"}}, {image, image, image}, s, f);
         },
         "POST",
         "api/phone/paperscheck/realnameauth",
         {{"papersType", "110"}},
         {{"imageWithHand", "imageWithHand.png", "image/jpeg"}, {"positiveImage", "positiveImage.png", "image/jpeg"}}},
        {"other document upload",
         [&](auto s, auto f) {
             RequestMaker::uploadOtherMessage(Json{{"papersType", "624"}}, image, s, f);
         },
         "POST",
         "api/phone/paperscheck/license",
         {{"papersType", "624"}},
         {{"papersPic", "papersPic.png", "image/jpeg"}}},
        {"analytics file upload",
         [](auto s, auto f) {
             RequestMaker::uploadAnalyticsFile(Json{{"os", "IOS"}}, gzip("[]"), s, f);
         },
         "POST",
         "api/phone/log/logupload",
         {{"os", "IOS"}},
         {{"uploadLog", "vim_go.gz", "application/octet-stream"}}},
        {"price list (no \"/ios\")",
         [&](auto s, auto f) { RequestMaker::getProductPriceList(*param, Json::object(), s, f); }, "GET",
         "api/phone/promotoin/100001/86011/1"},
    };

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Received received = sent(row.call);
        EXPECT_EQ(received.method, row.method);
        EXPECT_EQ(received.path, row.path);
        EXPECT_EQ(received.secure, https && !row.alwaysHttp);
        // The target is compared as sent, so escapes in the path count. The token has to be the
        // first item of the query, for POST as well as for GET.
        EXPECT_TRUE(lastTarget().starts_with("/" + row.path + "?token=")) << lastTarget();

        // The sign-in block is not compared as text. It is decrypted with the server's private key
        // and the plain text is checked; then the entry is replaced by the placeholder from the
        // row, so that the whole map can be compared in one step.
        if (received.parameters.contains("passWord")) {
            // One RSA block under the sign-in certificate, in Base64.
            const auto block = sandbox::SandboxCrypto::base64Decode(received.parameters["passWord"]);
            ASSERT_TRUE(block);
            EXPECT_EQ(sandbox::SandboxCrypto::rsaDecrypt(sandbox_.server().keys().signInPrivateKey(), *block),
                      kZhangweiPassword);
            received.parameters["passWord"] = "(checked below)";
        }
        EXPECT_EQ(received.parameters, row.parameters);
        // The count catches a part that the row does not list, and the lookup in the loop catches
        // one that is absent. contains comes before operator[], which would insert an empty file
        // under a missing name.
        ASSERT_EQ(received.files.size(), row.files.size());
        for (const auto& part : row.files) {
            ASSERT_TRUE(received.files.contains(part.name)) << part.name;
            EXPECT_EQ(received.files[part.name].fileName, part.fileName);
            EXPECT_EQ(received.files[part.name].contentType, part.contentType);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HttpAndHttps, RequestMakerWireBasesTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "https" : "http"; });

TEST_F(RequestMakerWireTest, TheIdentityPhotosGoFrontFirstThenTheHandHeldOne) {
    const auto front = kit::Image::withColor(kit::Color(1, 0, 0, 1), {6, 6});
    const auto hand = kit::Image::withColor(kit::Color(0, 0, 1, 1), {6, 6});
    const auto received = sent([&](auto s, auto f) {
        RequestMaker::uploadIdentityMessage(Json::object(), {front, hand}, s, f);
    });
    const auto jpeg = [](const kit::ImagePtr& image) {
        // Repeats the encoding the upload is expected to use, at quality 1.0. A failed encoding
        // gives an empty string, which would not match an uploaded photo.
        const auto bytes = image->jpegData(1.0);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    };
    ASSERT_EQ(received.files.size(), 2u);
    EXPECT_EQ(received.files.at("positiveImage").content, jpeg(front));
    EXPECT_EQ(received.files.at("imageWithHand").content, jpeg(hand));
}

TEST_F(RequestMakerWireTest, AStoredListVersionIsSentOnlyWhileTheCacheHoldsItsReply) {
    // Nothing stored yet.
    EXPECT_EQ(sent([](auto s, auto f) { RequestMaker::getCityList(0, s, f); }).path, "api/phone/utils/cities/0/0/ios");

    // A version whose reply is not in the cache still asks for a fresh list.
    defaults().setString("7", RequestMaker::kCityListVersionKey);
    EXPECT_EQ(sent([](auto s, auto f) { RequestMaker::getCityList(0, s, f); }).path, "api/phone/utils/cities/0/0/ios");

    // The cache key is the full address, version included, on the base that the client uses. The
    // write has to be settled before the next request, which finds the reply by that address.
    ZVRequestCache::sharedCache().setData(R"({"list":[]})", api("api/phone/utils/cities/0/7/ios"));
    settleCache();
    EXPECT_EQ(sent([](auto s, auto f) { RequestMaker::getCityList(0, s, f); }).path, "api/phone/utils/cities/0/7/ios");

    // Cleaning the cache's files (the side menu's cache cleaning) brings back "0".
    std::filesystem::remove_all(buildInCachePath());
    // The stored version is still "7" at this point. With the reply's file gone the path falls
    // back to "0", so the client asks for a full list instead of naming a copy it no longer has.
    EXPECT_EQ(sent([](auto s, auto f) { RequestMaker::getCityList(0, s, f); }).path, "api/phone/utils/cities/0/0/ios");
}

TEST_F(RequestMakerWireTest, AStatisticsVersionIsSentOnlyWhileTheCacheHoldsItsReply) {
    // The version is an argument here, not a user default. The same call is made twice, and the
    // cache entry stored in between is what turns the "0" into 20240601.
    const Call daily = [](auto s, auto f) {
        RequestMaker::getPVData(100001, "1,0", "8601", "2026-09-18", "2026-12-17", "20240601", s, f);
    };
    EXPECT_EQ(sent(daily).path, "api/phone/pv/daypv/100001/1,0/8601/2026-09-18/2026-12-17/0/ios");
    ZVRequestCache::sharedCache().setData(
        "{}", api("api/phone/pv/daypv/100001/1,0/8601/2026-09-18/2026-12-17/20240601/ios"));
    settleCache();
    EXPECT_EQ(sent(daily).path, "api/phone/pv/daypv/100001/1,0/8601/2026-09-18/2026-12-17/20240601/ios");
}

TEST_F(RequestMakerWireTest, ElementsFromRepliesAndUserDefaultsStayOneSegmentEach) {
    // A stored version with a "/" in it, whose reply the cache holds.
    defaults().setString("a/b?c", RequestMaker::kCateListVersionKey);
    // The key is the escaped address: "/" and "?" in the version become %2F and %3F, both for the
    // lookup in the cache and in the request itself.
    ZVRequestCache::sharedCache().setData("{}", api("api/phone/utils/cates/100001/a%2Fb%3Fc/ios"));
    settleCache();
    EXPECT_EQ(sent([](auto s, auto f) { RequestMaker::getCateList(100001, s, f); }).path,
              "api/phone/utils/cates/100001/a%2Fb%3Fc/ios");

    // Price-list ids stored as texts.
    defaults().setString("../86011", RequestMaker::kProductCateIdKey);
    const auto param = ZVParamModel::sharedParamModel();
    EXPECT_EQ(sent([&](auto s, auto f) { RequestMaker::getProductPriceList(*param, Json::object(), s, f); }).path,
              "api/phone/promotoin/100001/..%2F86011/1");

    // A shop's paths from the peers reply.
    auto shop = std::make_shared<ZVShopModel>();
    // An element that is exactly ".." has its dots escaped as well, since left plain it would mean
    // the parent folder and take away the element before it.
    shop->dispCityFullPath = "..";
    // A blank becomes %20 in a path, not the plus sign of a form. "#" becomes %23 because it would
    // otherwise start the fragment and cut off the rest of the address.
    shop->dispCateFullPath = "8601 86011#x";
    EXPECT_EQ(sent([&](auto s, auto f) { RequestMaker::getShopDetailDataGlbParam(*param, shop, {}, s, f); }).path,
              "api/phone/enterprise/details/100001/0/0/%2E%2E/8601%2086011%23x/0/ios");
}

using RequestMakerListConcurrencyTest = RequestMakerWireTest;

TEST_F(RequestMakerListConcurrencyTest, ListLoadsStartedOnTheGlobalQueueAnswerOnTheMainThread) {
    // The sign-in screen starts the three list loads on a global queue.
    defaults().setString("7", RequestMaker::kCityListVersionKey);
    ZVRequestCache::sharedCache().setData(R"({"list":[]})", api("api/phone/utils/cities/0/7/ios"));
    constexpr int kRounds = 4;
    // Plain ints are enough as long as the callbacks come on the main thread, where the test reads
    // them; offMain counts those that came elsewhere. Four rounds of three loads make 12 answers.
    int answered = 0;
    int offMain = 0;
    const RequestMaker::Success success = [&](const Json&) {
        if (!kit::Runtime::current().isMainThread()) ++offMain;
        ++answered;
    };
    const RequestMaker::Failure failure = [](const ZVFailure&) { ADD_FAILURE() << "a list load failed"; };
    for (int i = 0; i < kRounds; ++i) {
        // [=] copies the two callbacks into the task, which may run after this statement has
        // returned. The counters inside success are still references, so the test waits for the
        // answers before it ends.
        sandbox_.env().runtime().globalQueue().async([=] {
            RequestMaker::getCityList(0, success, failure);
            RequestMaker::getCateList(100001, success, failure);
            RequestMaker::getAllCityListSuccess(success, failure);
        });
    }
    ASSERT_TRUE(sandbox_.env().runUntil([&] { return answered == 3 * kRounds; }));
    settleCache();
    EXPECT_EQ(offMain, 0);
}

// ---------------------------------------------------------------------------------------------
// Against the sandbox's API and its sample data.

class RequestMakerSandboxTest : public RequestMakerFixture, public ::testing::Test {
protected:
    // Without options there are no catch-all routes, so the sandbox's own API answers.
    RequestMakerSandboxTest() : RequestMakerFixture({}) {}

    Outcome signIn(const std::string& name = kZhangwei, const std::string& password = kZhangweiPassword) {
        return call([&](auto s, auto f) { RequestMaker::login(name, password, s, f); });
    }

    // Signs in and keeps the reply's user in the session, as the sign-in screen does.
    void signInAsZhangwei() {
        const auto outcome = signIn();
        // ASSERT_TRUE needs a function that returns void, and on failure it leaves just this
        // helper: the calling test goes on, without a user in the session.
        ASSERT_TRUE(outcome.success);
        const auto param = ZVParamModel::sharedParamModel();
        param->setUser(ZVUserModel::modelWithDic(*outcome.success));
        param->setIsLogin(true);
    }

    static std::string message(const Outcome& outcome) {
        // A successful call also gives "(no message)", so a test that expects a refusal by its
        // text fails when the request went through.
        return outcome.failure && outcome.failure->message() ? *outcome.failure->message() : "(no message)";
    }
};

TEST_F(RequestMakerSandboxTest, SignInWithTheRightPasswordGivesTheUserRecord) {
    const auto outcome = signIn();
    ASSERT_TRUE(outcome.success) << message(outcome);
    const auto user = ZVUserModel::modelWithDic(*outcome.success);
    EXPECT_EQ(user->username, kZhangwei);
    EXPECT_EQ(user->productLine, 100001);
    EXPECT_EQ(user->dispCityFullPath, "1");
    EXPECT_EQ(user->dispCityFullName, "北京");
    ASSERT_TRUE(user->userId);
    EXPECT_FALSE(user->userId->empty());
}

TEST_F(RequestMakerSandboxTest, SignInWithAWrongPasswordOrAnUnknownNameIsRefused) {
    // The first pair differs from the right password in the case of one letter, the second has a
    // name the sandbox does not know. Both must give the same text.
    for (const auto& [name, password] : {std::pair{kZhangwei, "zova@100001"}, std::pair{"nobody", kZhangweiPassword}}) {
        const auto outcome = signIn(name, password);
        EXPECT_EQ(message(outcome), "用户名或密码错误") << name;
    }
}

TEST_F(RequestMakerSandboxTest, EachListIsAnsweredFreshThenFromTheCacheOnceItsVersionIsStored) {
    signInAsZhangwei();
    struct List {
        const char* versionKey;
        Call load;
        std::string freshPath;
    };
    const List lists[] = {
        {RequestMaker::kAllCityListVersionKey, [](auto s, auto f) { RequestMaker::getAllCityListSuccess(s, f); },
         "/api/phone/utils/allcities/0/ios"},
        {RequestMaker::kCityListVersionKey, [](auto s, auto f) { RequestMaker::getCityList(0, s, f); },
         "/api/phone/utils/cities/0/0/ios"},
        {RequestMaker::kCateListVersionKey, [](auto s, auto f) { RequestMaker::getCateList(100001, s, f); },
         "/api/phone/utils/cates/100001/0/ios"},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.versionKey);
        const auto fresh = call(list.load);
        ASSERT_TRUE(fresh.success) << message(fresh);
        EXPECT_TRUE(lastTarget().starts_with(list.freshPath + "?")) << lastTarget();
        EXPECT_EQ((*fresh.success)["cacheCode"], 1);
        ASSERT_FALSE((*fresh.success)["list"].empty());
        const std::string version = (*fresh.success)["cacheVersion"].get<std::string>();
        // The version is sent only if the cache already holds the reply, so without this wait the
        // second load could go out with "0" again.
        settleCache();

        // The loader stores the version; the next load sends it and gets the stored copy back.
        defaults().setString(version, list.versionKey);
        const auto current = call(list.load);
        ASSERT_TRUE(current.success) << message(current);
        // Replacing "/0/ios" touches just the version: with version 7, cities/0/0/ios becomes
        // cities/0/7/ios and the first 0 stays.
        EXPECT_TRUE(lastTarget().starts_with(kit::replaceAll(list.freshPath, "/0/ios", "/" + version + "/ios") + "?"))
            << lastTarget();
        EXPECT_EQ(*current.success, *fresh.success);
    }
}

TEST_F(RequestMakerSandboxTest, WithAnHttpsBaseRequestsGoOverHttpsEvenWithTheFlagOff) {
    setHttps(false);
    signInAsZhangwei();
    EXPECT_TRUE(sandbox_.server().exchanges().back().secure);
    const auto outcome = call([](auto s, auto f) { RequestMaker::getCateList(100001, s, f); });
    ASSERT_TRUE(outcome.success) << message(outcome);
    EXPECT_TRUE(sandbox_.server().exchanges().back().secure);
}

TEST_F(RequestMakerSandboxTest, AnElementWithASlashArrivesAsOneElement) {
    signInAsZhangwei();
    const auto param = ZVParamModel::sharedParamModel();
    auto shop = std::make_shared<ZVShopModel>();
    shop->userId = 1;
    shop->enterpriseId = 2;
    shop->dispCityFullPath = "1,1103";
    shop->dispCateFullPath = "8601/86011";
    const auto outcome = call([&](auto s, auto f) { RequestMaker::getShopDetailDataGlbParam(*param, shop, {}, s, f); });
    // Reached the detail endpoint (no "接口不存在"), which found no such shop.
    EXPECT_EQ(message(outcome), "商家不存在");
    // The slash inside the category path arrives as %2F. Since the detail endpoint was reached,
    // the path was split into elements before the escapes were undone; the other way round there
    // would be one element too many.
    EXPECT_TRUE(lastTarget().starts_with("/api/phone/enterprise/details/100001/1/2/1,1103/8601%2F86011/0/ios?"))
        << lastTarget();
}

TEST_F(RequestMakerSandboxTest, RequestsNeedTheSessionOfTheirDeviceAndItsIds) {
    const auto param = ZVParamModel::sharedParamModel();
    // The client believes it is signed in, but the server has no session for it. The refusal has
    // to reach the failure callback and also turn the client's flag off.
    param->setIsLogin(true);
    const auto expired = call([](auto s, auto f) { RequestMaker::getCateList(100001, s, f); });
    EXPECT_EQ(message(expired), "登录已过期，请重新登录");
    EXPECT_FALSE(param->isLogin());

    signInAsZhangwei();
    // The account's product line is 100001, so a request for 100002 is refused although the
    // session is valid.
    const auto otherLine = call([](auto s, auto f) { RequestMaker::getCateList(100002, s, f); });
    EXPECT_EQ(message(otherLine), "请求的数据与登录账号不符");
}

TEST_F(RequestMakerSandboxTest, TheScreensRequestsAreAnsweredWithTheSampleData) {
    signInAsZhangwei();
    const auto param = ZVParamModel::sharedParamModel();
    // Replaces the signed-in user in the client's state with the fixed one. The session on the
    // server stays, so the requests below are still answered.
    fillSession(*param);
    param->setCateFullPath("");  // no category path: an empty element, shops of every category

    const auto traffic = call([](auto s, auto f) {
        RequestMaker::getPVData(100001, "1,0", "8601", "2026-09-18", "2026-12-17", std::nullopt, s, f);
    });
    ASSERT_TRUE(traffic.success) << message(traffic);
    // One entry a day with both ends counted: 13 days of September, 31 of October, 30 of November
    // and 17 of December make 91.
    EXPECT_EQ((*traffic.success)["list"].size(), 91u);
    EXPECT_FALSE((*traffic.success)["sub90"].empty());
    EXPECT_FALSE((*traffic.success)["pv90"].empty());

    const auto shops = call([&](auto s, auto f) {
        RequestMaker::getAroundShopDataGlobalParam(*param, Json{{"userType", "0"}, {"range", "-1"}}, {}, s, f);
    });
    ASSERT_TRUE(shops.success) << message(shops);
    const auto found = ZVShopModel::modelArrayWithJSON((*shops.success)["list"]);
    ASSERT_FALSE(found.empty());
    const auto detail =
        call([&](auto s, auto f) { RequestMaker::getShopDetailDataGlbParam(*param, found[0], {}, s, f); });
    ASSERT_TRUE(detail.success) << message(detail);
    EXPECT_FALSE((*detail.success)["list"][0]["infos"].empty());

    // This fixture does not set the price-list ids in its constructor, as the wire fixture does,
    // so the test has to.
    defaults().setInteger(86011, RequestMaker::kProductCateIdKey);
    defaults().setInteger(1, RequestMaker::kProductCityIdKey);
    const auto prices = call([&](auto s, auto f) { RequestMaker::getProductPriceList(*param, {}, s, f); });
    ASSERT_TRUE(prices.success) << message(prices);
    ASSERT_TRUE(prices.success->is_array());
    EXPECT_TRUE((*prices.success)[0]["priceDesc"].is_string());
}

TEST_F(RequestMakerSandboxTest, TheLogUploadAcceptsAGzipOfAJsonArrayOnly) {
    const auto good = call([](auto s, auto f) {
        RequestMaker::uploadAnalyticsFile(Json{{"os", "IOS"}}, gzip(R"([{"operateType":"page_view_login"}])"), s, f);
    });
    ASSERT_TRUE(good.success) << message(good);
    EXPECT_EQ((*good.success)["ret"], 0);  // the envelope itself

    // A refusal must reach the failure callback although this reply is never opened.
    const auto bad = call([](auto s, auto f) {
        // Plain text in place of gzip bytes. The parameters are the same as in the good call, so
        // the refusal is due to the content of the file.
        RequestMaker::uploadAnalyticsFile(Json{{"os", "IOS"}}, "[not gzip]", s, f);
    });
    EXPECT_EQ(message(bad), "日志文件格式错误");
}

}  // namespace
