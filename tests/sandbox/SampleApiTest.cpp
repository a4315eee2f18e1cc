/*
 * Runs the sample API without a network: the fixture loads it from the default data folder,
 * collects its routes, and send picks the handler by method and path as the server would. Most
 * tests sign in first, which ties a session to a device id, and then ask for lists, statistics,
 * shops, document checks or prices as that account. Replies carry ret 0 on success, 1 for a
 * refusal with a message and 8 for a device without a session. Uploads and shop data are also
 * inspected through the API object itself. Each test has its own API object, while the key
 * material is shared.
 */
#include "sandbox/SampleApi.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "platform/graphics/ImageCodec.h"
#include "sandbox/KeyMaterial.h"
#include "sandbox/SandboxCrypto.h"
#include "sandbox/SandboxServer.h"
#include "tests/support/SandboxFixture.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>
#include <thread>

namespace {

using kit::Json;
using sandbox::ApiRequest;

// The device that the helpers use unless told otherwise; sessions belong to a device, so another
// id counts as signed out.
constexpr const char* kDevice = "8C1F2A0E-5B7D-4E11-9A43-0D6E2F7B9C10";
constexpr const char* kMismatch = "请求的数据与登录账号不符";
constexpr const char* kExpired = "登录已过期，请重新登录";

// Every user key of the sign-in reply that the client reads.
const char* const kUserKeys[] = {"userCrmId",
                                 "ownCityId",
                                 "ownCityName",
                                 "defaultCityIdForMap",
                                 "defaultCateIdForMap",
                                 "contactNum",
                                 "defaultCateID",
                                 "defaultQzCateId",
                                 "department",
                                 "dispCateFullName",
                                 "dispCateFullPath",
                                 "dispCityFullName",
                                 "dispCityFullPath",
                                 "gender",
                                 "isAgency",
                                 "jobLevel",
                                 "jobLevelName",
                                 "jobNumber",
                                 "jobPosition",
                                 "joinDate",
                                 "latitude",
                                 "longtitude",
                                 "productLine",
                                 "realname",
                                 "serviceCustomerNum",
                                 "userId",
                                 "userPic",
                                 "username",
                                 "interfaceCtrl"};

std::string gzip(std::string_view text) {
    z_stream stream{};
    // Window bits 31 mean the largest window, 15, plus 16 to ask zlib for a gzip wrapper instead
    // of its own.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete.
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    // zlib's input pointer may be declared without const, but deflate only reads through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // The length has to be taken before deflateEnd. The gzip header zlib writes by default has no
    // timestamp, so equal texts give equal bytes, which the log upload test relies on.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A small photo as the client sends it: a JPEG at quality 1.
std::string sampleJpeg() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 24, 16);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.8, 0.2, 0.1);
    cairo_paint(cr);
    // The drawing context is released before the pixels are encoded; the surface is released only
    // after the encoder has read it.
    cairo_destroy(cr);
    const auto bytes = kit::ImageCodec::encodeJpeg(surface, 1.0);
    cairo_surface_destroy(surface);
    // If encoding fails the photo is empty, and the upload tests then fail where they expect a
    // photo to be accepted.
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Encoded once at start-up, so uploads can be compared byte for byte with what the store has kept.
const std::string kJpeg = sampleJpeg();

// The API on the sample data, answering requests the way the server hands them over: the path as
// sent, matched against the route patterns, with percent-decoded groups.
class SampleApiTest : public ::testing::Test {
protected:
    // A failed load is reported and leaves the route table empty, so send then answers ret 404 to
    // everything.
    SampleApiTest() {
        std::string error;
        api_ = sandbox::SampleApi::load(sandbox::SandboxServer::defaultDataFolder(), keys().signInPrivateKey(), error);
        if (!api_) {
            ADD_FAILURE() << error;
            return;
        }
        // Each pattern is compiled once here. The order of registration is kept, because send
        // takes the first route that matches.
        api_->registerRoutes([this](std::string method, std::string pattern, sandbox::ApiHandler handler) {
            routes_.push_back({std::move(method), std::regex(pattern), std::move(handler)});
        });
    }

    // One set of material serves the whole process, so a password encrypted in signIn fits the
    // private key that each API object was given.
    static const sandbox::KeyMaterial& keys() {
        static const sandbox::KeyMaterial material = [] {
            std::string error;
            auto loaded = sandbox::KeyMaterial::loadOrCreate(zova::test::SandboxFixture::stateFolder(), error);
            if (!loaded) ADD_FAILURE() << error;
            return std::move(*loaded);
        }();
        return material;
    }

    Json send(const std::string& method, const std::string& path,
              std::multimap<std::string, std::string> parameters = {},
              std::multimap<std::string, ApiRequest::File> files = {}, const std::string& device = kDevice) {
        for (const auto& route : routes_) {
            std::smatch groups;
            // The pattern has to cover the whole path, not just a part of it.
            if (route.method != method || !std::regex_match(path, groups, route.pattern)) continue;
            // Moving the parameters inside the loop does no harm, because the function returns in
            // this same round.
            ApiRequest request{method, path, {}, std::move(parameters), std::move(files), device, false};
            // Group 0 is the whole path, so the captures start at 1. A group with a broken percent
            // escape is passed on as it was sent.
            for (std::size_t i = 1; i < groups.size(); ++i) {
                request.captures.push_back(kit::percentDecode(groups[i].str()).value_or(groups[i].str()));
            }
            return route.handler(request);
        }
        // Has the shape of an API reply, so a mistyped path in a test shows up as ret 404 in the
        // failing comparison.
        return Json{{"ret", 404}};
    }
    Json get(const std::string& path, const std::string& device = kDevice) { return send("GET", path, {}, {}, device); }

    Json signIn(const std::string& name, const std::string& password, const std::string& device = kDevice) {
        // A private key object holds the public half too, and RSA encryption uses that half. The
        // client would have just the public key.
        const auto block = sandbox::SandboxCrypto::rsaEncrypt(keys().signInPrivateKey(), password);
        return send("POST", "api/phone/login/ios",
                    {{"userName", name},
                     {"passWord", sandbox::SandboxCrypto::base64Encode(block.value_or(""))},
                     {"os", "ios"},
                     {"latlng", "39.908692_116.397477"}},
                    {}, device);
    }
    // A failed ASSERT ends this helper only; the calling test goes on and its requests then fail
    // for want of a session.
    void signInAsZhangwei() { ASSERT_EQ(signIn("zhangwei", "Zova@100001")["ret"], 0); }
    void signInAsLiuyang() { ASSERT_EQ(signIn("liuyang", "Zova@100002")["ret"], 0); }

    // Both ends count: 13 days of September, 31 of October, 30 of November and 17 of December make
    // 91, the number of rows the statistics tests expect.
    static std::string dates() { return "2026-09-18/2026-12-17"; }

    // The regex is stored ready for matching, and the handler is called with a request built in
    // send.
    struct Route {
        std::string method;
        std::regex pattern;
        sandbox::ApiHandler handler;
    };
    // Tests reach through this for what the replies do not show, such as kept uploads and the shop
    // directory.
    std::shared_ptr<sandbox::SampleApi> api_;
    std::vector<Route> routes_;
};

// --- Sign-in and sessions ---------------------------------------------------------------------

TEST_F(SampleApiTest, SignInChecksThePasswordAfterDecryptingIt) {
    const Json reply = signIn("zhangwei", "Zova@100001");
    ASSERT_EQ(reply["ret"], 0);
    for (const char* key : kUserKeys) EXPECT_TRUE(reply["data"].contains(key)) << key;
    EXPECT_EQ(reply["data"]["productLine"], 100001);
    // Signing in again on the same device succeeds and returns the other account's product line.
    EXPECT_EQ(signIn("liuyang", "Zova@100002")["data"]["productLine"], 100002);

    // A wrong password, an unknown name and an empty password get the same reply, so it does not
    // tell which accounts exist.
    for (const auto& [name, password] :
         {std::pair{"zhangwei", "Zova@100002"}, std::pair{"nobody", "Zova@100001"}, std::pair{"zhangwei", ""}}) {
        EXPECT_EQ(signIn(name, password), (Json{{"ret", 1}, {"msg", "用户名或密码错误"}})) << name << " " << password;
    }
    // A password sent without the RSA wrapping is no password.
    const Json plain =
        send("POST", "api/phone/login/ios",
             {{"userName", "zhangwei"}, {"passWord", sandbox::SandboxCrypto::base64Encode("Zova@100001")}});
    // The field is valid base64 but not an RSA block, so it is refused even though the password in
    // it is right.
    EXPECT_EQ(plain["ret"], 1);
}

TEST_F(SampleApiTest, TheAccountsFileKeepsNoPasswordInTheClear) {
    const auto text = kit::Files::read(sandbox::SandboxServer::defaultDataFolder() / "accounts.json");
    ASSERT_TRUE(text);
    // Searches the raw file text, so a password would be found in whatever field it stood.
    for (const char* password : {"Zova@100001", "Zova@100002", "Zova@agency"}) {
        EXPECT_FALSE(kit::contains(*text, password)) << password;
    }
}

TEST_F(SampleApiTest, EveryEndpointButTheLogUploadNeedsASessionOfItsDevice) {
    signInAsZhangwei();
    const std::string paths[] = {
        "api/phone/utils/allcities/0/ios",
        "api/phone/utils/cities/0/0/ios",
        "api/phone/utils/cates/100001/0/ios",
        "api/phone/pv/daypv/100001/1,0/8601/" + dates() + "/0/ios",
        "api/phone/enterprise/peers/100001/116.407402/39.904202/1/8601/1/-1/ios",
        "api/phone/promotoin/100001/86011/1",
    };
    // The same path is asked twice. The success on the signed-in device proves that the refusal
    // before it was about the session and not about a wrong path.
    for (const auto& path : paths) {
        EXPECT_EQ(get(path, "ANOTHER-DEVICE"), (Json{{"ret", 8}, {"msg", kExpired}})) << path;
        EXPECT_EQ(get(path)["ret"], 0) << path;
    }
    // These requests carry no fields at all, so ret 8 also shows that the session is checked
    // before the fields.
    for (const char* path : {"api/phone/enterprise_info/get_info", "api/phone/paperscheck/bodyauth",
                             "api/phone/paperscheck/checkuserbind", "api/phone/paperscheck/checkusermobile",
                             "api/phone/paperscheck/supplybodyauthdata", "api/phone/paperscheck/checkuserauth",
                             "api/phone/paperscheck/license", "api/phone/paperscheck/realnameauth"}) {
        EXPECT_EQ(send("POST", path, {}, {}, "ANOTHER-DEVICE")["ret"], 8) << path;
    }
}

TEST_F(SampleApiTest, IdsThatAreNotTheSignedInAccountsAreRefused) {
    signInAsZhangwei();  // yellow pages, user id 20018832
    const std::string paths[] = {
        "api/phone/utils/cates/100002/0/ios",
        "api/phone/pv/daypv/100002/1,0/8601/" + dates() + "/0/ios",
        "api/phone/enterprise/peers/100002/116.407402/39.904202/1/8601/1/-1/ios",
        "api/phone/enterprise/details/100002/41000000074/5200000002/1,1103/8601/1/ios",
        "api/phone/promotoin/100002/0/1",
    };
    // Each path names a product line that is not the account's own; the ids after it would be
    // looked at later.
    for (const auto& path : paths) EXPECT_EQ(get(path), (Json{{"ret", 1}, {"msg", kMismatch}})) << path;

    // The product line is right here and the user id belongs to the other account. In the next
    // request the user id is right and the account name is not, so each of them is checked for
    // itself.
    EXPECT_EQ(send("POST", "api/phone/paperscheck/bodyauth",
                   {{"userName", "shundajiazheng"}, {"xiaoShouUserId", "20024517"}, {"productLine", "100001"}})["msg"],
              kMismatch);
    EXPECT_EQ(send("POST", "api/phone/paperscheck/license",
                   {{"papersType", "501"}, {"xiaoShouUserId", "20018832"}, {"oa", "liuyang"}},
                   {{"papersPic", {"papersPic.png", "image/jpeg", kJpeg}}})["msg"],
              kMismatch);
}

// --- Lists --------------------------------------------------------------------------------------

TEST_F(SampleApiTest, TheCityListIsNationwideWithHotCitiesDistrictsAndCentres) {
    signInAsZhangwei();
    // The number before the platform is the list version the client already holds; 0 asks for the
    // complete list, marked by cacheCode 1.
    const Json reply = get("api/phone/utils/cities/0/0/ios");
    ASSERT_EQ(reply["ret"], 0);
    const Json& data = reply["data"];
    EXPECT_EQ(data["cacheCode"], 1);
    const Json& list = data["list"];
    EXPECT_GE(list.size(), 80u);
    std::set<std::string> names;
    std::size_t districts = 0;
    for (const auto& city : list) {
        names.insert(city["cityname"].get<std::string>());
        EXPECT_EQ(city["depth"], 0);
        // A zero coordinate would mean a city without a centre, which would put the map in the
        // sea.
        EXPECT_NE(city["lat"], 0.0);
        EXPECT_NE(city["lon"], 0.0);
        for (const auto& district : city["subcity"]) {
            EXPECT_EQ(district["depth"], 1);
            EXPECT_TRUE(district["subcity"].empty());
            // A coarse check that districts were filed under the right city: one degree of
            // latitude is about 111 km.
            EXPECT_LT(std::abs(district["lat"].get<double>() - city["lat"].get<double>()), 1.0);
            ++districts;
        }
    }
    EXPECT_GE(districts, 200u);
    for (const char* name : {"北京", "上海", "广州", "深圳", "长沙", "重庆", "长春", "长治", "长葛", "乌鲁木齐"}) {
        EXPECT_TRUE(names.contains(name)) << name;
    }

    // The current version: nothing new.
    const std::string version = data["cacheVersion"];
    // The whole object is compared, so a list sent along with an unchanged version would fail.
    EXPECT_EQ(get("api/phone/utils/cities/0/" + version + "/ios")["data"],
              (Json{{"cacheCode", 0}, {"cacheVersion", version}}));
    // An agency's list holds its own city; the full list has no districts.
    const Json agency = get("api/phone/utils/cities/1/0/ios")["data"]["list"];
    // The 1 in the path marks the agency. The reply is cut down to one city, although the same
    // account is signed in.
    ASSERT_EQ(agency.size(), 1u);
    EXPECT_EQ(agency[0]["cityname"], "北京");
    const Json all = get("api/phone/utils/allcities/0/ios")["data"]["list"];
    // The same cities come back as in the tree, so the two endpoints have to be filled from
    // matching data.
    EXPECT_EQ(all.size(), list.size());
    EXPECT_TRUE(all[0]["subcity"].empty());
}

TEST_F(SampleApiTest, EachProductLineHasItsOwnCategoryTreeAndVersion) {
    signInAsZhangwei();
    const Json yellowPages = get("api/phone/utils/cates/100001/0/ios")["data"];
    signInAsLiuyang();
    const Json recruitment = get("api/phone/utils/cates/100002/0/ios")["data"];
    // Different versions keep a client from taking one line's cached tree for the other's.
    EXPECT_NE(yellowPages["cacheVersion"], recruitment["cacheVersion"]);

    const auto depthOf = [](const Json& list) {
        // Stays at -1 for an empty tree, which would not pass for a tree whose top level has depth
        // 0.
        int deepest = -1;
        // A std::function, because the lambda has to call itself by name for the subcategories.
        std::function<void(const Json&)> walk = [&](const Json& level) {
            for (const auto& category : level) {
                deepest = std::max(deepest, category["depth"].get<int>());
                walk(category["subcate"]);
            }
        };
        walk(list);
        return deepest;
    };
    // Depth counts from 0, so 1 means two levels for the yellow pages and 2 means three for
    // recruitment.
    EXPECT_EQ(depthOf(yellowPages["list"]), 1);
    EXPECT_EQ(depthOf(recruitment["list"]), 2);
    std::set<std::string> tops;
    for (const auto& category : recruitment["list"]) tops.insert(category["catename"].get<std::string>());
    EXPECT_TRUE(tops.contains("全职招聘"));
    EXPECT_TRUE(tops.contains("兼职招聘"));
}

// --- Statistics ---------------------------------------------------------------------------------

TEST_F(SampleApiTest, DailyTrafficCoversEveryDayOfTheRangeWithItsPopularRows) {
    signInAsZhangwei();
    // The 0 after city 1 stands for the whole city, and 8601 is the category. A district id in
    // place of the 0 narrows the same query further down.
    const std::string path = "api/phone/pv/daypv/100001/1,0/8601/" + dates() + "/0/ios";
    const Json reply = get(path);
    ASSERT_EQ(reply["ret"], 0) << reply;
    const Json& data = reply["data"];
    // The size is asserted first because the checks below read the first and last rows.
    ASSERT_EQ(data["list"].size(), 91u);
    EXPECT_EQ(data["list"].front()["rptDate"], "2026-09-18");
    EXPECT_EQ(data["list"].back()["rptDate"], "2026-12-17");
    for (const auto& row : data["list"]) {
        EXPECT_GT(row["pcPv"].get<std::int64_t>(), 0);
        EXPECT_GT(row["mobilePv"].get<std::int64_t>(), 0);
    }
    EXPECT_EQ(data["sub90"].size(), 5u);  // the five kinds of 家政服务
    EXPECT_EQ(data["pv90"].size(), 12u);  // Beijing's districts
    EXPECT_TRUE(data["sub90"][0].contains("dispCateName"));
    EXPECT_TRUE(data["pv90"][0].contains("dispCityName"));
    EXPECT_EQ(get(path), reply);  // the same numbers every time

    // A district is a part of its city.
    const Json district = get("api/phone/pv/daypv/100001/1,1103/8601/" + dates() + "/0/ios")["data"]["list"];
    // Both lists start on the same day, so the first rows can be compared directly.
    EXPECT_LT(district[0]["pcPv"].get<std::int64_t>(), data["list"][0]["pcPv"].get<std::int64_t>());
}

TEST_F(SampleApiTest, RecruitmentHasResumeStatisticsAndNoPopularRows) {
    signInAsLiuyang();
    // Shared by all the statistics below, so their rows cover the same city, categories and days.
    // The closing 0 in the category list means nothing narrower is chosen.
    const std::string scope = "/100002/2/9224,9225,0/" + dates() + "/0/ios";
    const Json traffic = get("api/phone/pv/daypv" + scope)["data"];
    EXPECT_EQ(traffic["list"].size(), 91u);
    // The popular rows have to be absent altogether, not present and empty.
    EXPECT_FALSE(traffic.contains("sub90"));
    // Each path is paired with the fields its rows must hold as numbers; the comparison has one
    // for regular and one for paying members.
    const std::pair<const char*, std::vector<const char*>> statistics[] = {
        {"api/phone/resume/resumenum/active", {"resumeNum"}},
        {"api/phone/resume/resumenum/delivery", {"resumeNum"}},
        {"api/phone/resume/resumenum/avercompare", {"regularResumeNum", "vipResumeNum"}},
    };
    for (const auto& [path, keys] : statistics) {
        const Json rows = get(path + scope)["data"]["list"];
        ASSERT_EQ(rows.size(), 91u) << path;
        for (const char* key : keys) EXPECT_TRUE(rows[0][key].is_number()) << path << " " << key;
    }
    const Json comparison = get("api/phone/pv/avercomparepv" + scope)["data"]["list"];
    EXPECT_LT(comparison[0]["regularAverPv"].get<double>(), comparison[0]["vipAverPv"].get<double>());

    signInAsZhangwei();
    // Product line and category belong to this account, so the refusal concerns the statistic
    // itself.
    EXPECT_EQ(get("api/phone/resume/resumenum/active/100001/1/8601/" + dates() + "/0/ios")["ret"], 1);
}

TEST_F(SampleApiTest, StatisticsRefuseUnknownPlacesCategoriesAndRanges) {
    signInAsLiuyang();
    // An empty message marks the case that must succeed; it shows that the others fail because of
    // their place or category and not because of the rest of the path. In 9224,0,9225 an id
    // follows a 0, which has to come last.
    const std::pair<std::string, const char*> cases[] = {
        {"999/9224", "城市不存在"},
        {"2,1101/9224", "城市不存在"},  // a Beijing district under Shanghai
        {"2/9224,0,9225", "类别不存在"},
        {"2/8601", "类别不存在"},  // a yellow-pages category
        {"2/9224", ""},
    };
    for (const auto& [places, message] : cases) {
        const Json reply = get("api/phone/pv/daypv/100002/" + places + "/" + dates() + "/0/ios");
        if (*message) {
            EXPECT_EQ(reply["msg"], message) << places;
        } else {
            EXPECT_EQ(reply["ret"], 0) << places;
        }
    }
    // The ranges are reversed, too long at 200 days where 91 are accepted elsewhere, and starting
    // on a day that does not exist.
    for (const char* range : {"2026-12-17/2026-09-18", "2026-06-01/2026-12-17", "2026-02-30/2026-03-05"}) {
        EXPECT_EQ(get(std::string("api/phone/pv/daypv/100002/2/9224/") + range + "/0/ios")["msg"], "日期范围无效")
            << range;
    }
}

// --- Shops --------------------------------------------------------------------------------------

TEST_F(SampleApiTest, AFewHundredShopsLieAroundTwoCityCentres) {
    const auto& shops = api_->shops().shops();
    EXPECT_GE(shops.size(), 400u);
    std::set<std::string> cities;
    std::set<std::int32_t> types;
    for (const auto& shop : shops) {
        // The path lists ids from the city downwards, so the first part is the city.
        cities.insert(kit::split(shop.dispCityFullPath, ",")[0]);
        types.insert(shop.userType);
        // The limit is 4294967295, the largest unsigned 32-bit number; code that narrows these ids
        // would change them.
        EXPECT_GT(shop.userId, 0xFFFFFFFFLL);  // ids beyond 32 bits, as "%lli" carries them
    }
    EXPECT_EQ(cities, (std::set<std::string>{"1", "2"}));
    // Types 1 and 2 are the members and the non-members that the filters below tell apart.
    EXPECT_EQ(types, (std::set<std::int32_t>{1, 2}));
}

TEST_F(SampleApiTest, ShopsAroundArePickedByRangeMembershipAndCategoryNearestFirst) {
    signInAsZhangwei();
    const auto around = [&](const std::string& rest) {
        // The path gives longitude before latitude, while distanceKm takes latitude first. Mixing
        // them up would put the centre somewhere else.
        return get("api/phone/enterprise/peers/100001/116.407402/39.904202/1/" + rest + "/ios")["data"]["list"];
    };
    const Json all = around("0/3");  // the category element folded away: every category
    ASSERT_FALSE(all.empty());
    // Starts at 0 and then follows the list, so the checks demand distances that do not fall;
    // equal ones are allowed.
    double last = 0;
    for (const auto& shop : all) {
        const double distance =
            sandbox::ShopDirectory::distanceKm(39.904202, 116.407402, shop["latitude"], shop["longitude"]);
        // The 3 at the end of the request is the range in kilometres.
        EXPECT_LE(distance, 3.0);
        EXPECT_GE(distance, last);
        last = distance;
    }
    // With -1 for both type and range the API uses its defaults and must find more shops than
    // within 3 km.
    EXPECT_GT(around("-1/-1").size(), all.size());  // the default range is wider

    for (const int type : {1, 2}) {
        const Json filtered = around("8601/" + std::to_string(type) + "/7");
        // Without this an empty list would pass, since the loop below would have nothing to check.
        ASSERT_FALSE(filtered.empty()) << type;
        for (const auto& shop : filtered) {
            EXPECT_EQ(shop["userType"], type);
            // The comma is part of the prefix, so the id 8601 has to stand alone and an id such as
            // 86011 in first place does not match.
            EXPECT_TRUE(kit::hasPrefix(shop["dispCateFullPath"].get<std::string>(), "8601,"));
        }
    }
}

TEST_F(SampleApiTest, EachSampleAccountFindsMembersAndNonMembersWhereItsMapFirstOpens) {
    // The recruitment account uses a device id of its own, so its sign-in does not replace the
    // other account's session.
    const struct {
        const char* account;
        const char* password;
        const char* device;
        std::string path;  // product line, centre, city, category: as the tab asks first
        double latitude, longitude;
    } openings[] = {
        // The fix of the sample settings, which is zhangwei's own position.
        {"zhangwei", "Zova@100001", kDevice, "100001/116.397476/39.908691/1/8601", 39.908692, 116.397477},
        {"liuyang", "Zova@100002", "5A0C3B1E-2D4F-4A6B-8C7D-9E0F1A2B3C4D", "100002/116.397476/39.908691/2/9224,9225",
         39.908692, 116.397477},
        // liuyang's own position, where the map opens without a fix.
        {"liuyang", "Zova@100002", "5A0C3B1E-2D4F-4A6B-8C7D-9E0F1A2B3C4D", "100002/121.473701/31.230417/2/9224,9225",
         31.230416, 121.473701},
    };
    for (const auto& opening : openings) {
        SCOPED_TRACE(opening.path);
        ASSERT_EQ(signIn(opening.account, opening.password, opening.device)["ret"], 0);
        // Asks for members and non-members separately, since the map needs enough pins of both
        // kinds.
        for (const int type : {1, 2}) {
            const Json list = get("api/phone/enterprise/peers/" + opening.path + "/" + std::to_string(type) + "/-1/ios",
                                  opening.device)["data"]["list"];
            // Within the first view: at zoom 14 the 375-point-wide map spans 0.032 degrees of
            // longitude, and 0.027 of latitude is well inside its height.
            std::vector<std::pair<double, double>> seen;
            for (const auto& shop : list) {
                const double latitude = shop["latitude"];
                const double longitude = shop["longitude"];
                // Half of each span on either side of the centre: 0.027 / 2 = 0.0135 and 0.032 / 2
                // = 0.016. The 0.032 comes from 375 / 256 tiles of 360 / 16384 degrees each.
                if (std::abs(latitude - opening.latitude) < 0.0135 && std::abs(longitude - opening.longitude) < 0.016) {
                    seen.emplace_back(latitude, longitude);
                }
            }
            EXPECT_GE(seen.size(), 4u) << type;
            // ...with two so close that they share a pin.
            bool shared = false;
            // The inner loop starts after i, so no shop is compared with itself, which would give
            // distance 0 and always count as shared.
            for (std::size_t i = 0; i < seen.size(); ++i) {
                for (std::size_t j = i + 1; j < seen.size(); ++j) {
                    // The limit is 0.1 km. At this zoom and Beijing's latitude a point covers
                    // about 7.3 m, so 100 m is some 14 points on the screen.
                    shared = shared || sandbox::ShopDirectory::distanceKm(seen[i].first, seen[i].second, seen[j].first,
                                                                          seen[j].second) < 0.1;
                }
            }
            EXPECT_TRUE(shared) << type;
        }
    }
}

TEST_F(SampleApiTest, AShopsDetailHasItsCompanyAndPosts) {
    signInAsZhangwei();
    const Json list = get("api/phone/enterprise/peers/100001/116.407402/39.904202/1/2/7/ios")["data"]["list"];
    // Ends the test if no shop is found, because the next line takes the first entry.
    ASSERT_FALSE(list.empty());
    const Json& shop = list[0];
    // The ids do not fit in 32 bits, so they are read and printed as long long.
    const std::string path = kit::format("api/phone/enterprise/details/100001/%lld/%lld/",
                                         shop["userId"].get<long long>(), shop["enterpriseId"].get<long long>());
    // The detail request repeats the city and category paths exactly as the list gave them, since
    // they are compared with the shop's own.
    const Json reply = get(path + shop["dispCityFullPath"].get<std::string>() + "/" +
                           shop["dispCateFullPath"].get<std::string>() + "/2/ios");
    ASSERT_EQ(reply["ret"], 0) << reply;
    const Json& detail = reply["data"]["list"][0];
    EXPECT_FALSE(detail["corpName"].get<std::string>().empty());
    EXPECT_EQ(detail["vipYears"], 0);  // a non-member
    // An empty list of posts would let the loop below pass without checking anything.
    ASSERT_FALSE(detail["infos"].empty());
    for (const auto& post : detail["infos"]) EXPECT_EQ(post["promotionType"], "普通");

    // The same shop with its city path replaced by the bare city id: the ids are right, but the
    // path no longer agrees with the shop.
    EXPECT_EQ(get(path + "1/" + shop["dispCateFullPath"].get<std::string>() + "/2/ios")["msg"], "商家信息不符");
    EXPECT_EQ(get("api/phone/enterprise/details/100001/1/2/1/8601/2/ios")["msg"], "商家不存在");
}

// --- Document checks and uploads ----------------------------------------------------------------

TEST_F(SampleApiTest, TheCompanyLookupAnswersFromTheRegister) {
    signInAsZhangwei();
    const Json known = send("POST", "api/phone/enterprise_info/get_info", {{"name", "北京顺达家政服务有限公司"}});
    ASSERT_EQ(known["ret"], 0);
    for (const char* key : {"regNumber", "legalPersonName", "fromTimeDate", "toTimeDate"}) {
        EXPECT_TRUE(known["data"][key].is_string()) << key;
    }
    EXPECT_EQ(known["data"]["regNumber"].get<std::string>().size(), 18u);
    // A company that is not in the register is a refusal, unlike an unknown account in the
    // identity check, which gets ret 0 without data.
    EXPECT_EQ(send("POST", "api/phone/enterprise_info/get_info", {{"name", "无此公司"}})["ret"], 1);
}

// The steps build on each other: the identity lookup gives the name and card number, the bind
// check accepts them and hands out signed parameters, and the supply step marks the account as
// authorised.
TEST_F(SampleApiTest, TheCreditStepsLookUpBindAndCertifyAMerchant) {
    signInAsZhangwei();
    const std::multimap<std::string, std::string> salesperson{{"xiaoShouUserId", "20018832"},
                                                              {"productLine", "100001"}};
    auto with = [&](std::multimap<std::string, std::string> fields) {
        // A multimap keeps duplicates, so the fields passed in must not already hold the
        // salesperson's entries.
        fields.insert(salesperson.begin(), salesperson.end());
        return fields;
    };

    const Json identity = send("POST", "api/phone/paperscheck/bodyauth", with({{"userName", "shundajiazheng"}}));
    ASSERT_EQ(identity["ret"], 0);
    const std::string name = identity["data"]["name"];
    const std::string card = identity["data"]["identityCard"];
    EXPECT_EQ(card.size(), 18u);
    // An account without registered identity: a text, which the page shows.
    const Json unknown = send("POST", "api/phone/paperscheck/bodyauth", with({{"userName", "nobody"}}));
    EXPECT_EQ(unknown["ret"], 0);
    EXPECT_FALSE(unknown.contains("data"));

    const Json bind = send("POST", "api/phone/paperscheck/checkuserbind",
                           {{"userName", "shundajiazheng"}, {"name", name}, {"identityCard", card}});
    ASSERT_EQ(bind["ret"], 0) << bind;
    EXPECT_FALSE(bind["data"]["app_id"].get<std::string>().empty());
    // 64 characters is the length of a 32-byte digest written in hex.
    EXPECT_EQ(bind["data"]["sign"].get<std::string>().size(), 64u);
    const auto params = sandbox::SandboxCrypto::base64Decode(bind["data"]["params"].get<std::string>());
    ASSERT_TRUE(params);
    // The parameters are base64 text around name=value pairs, and the card number from the lookup
    // has to be among them.
    EXPECT_TRUE(kit::contains(*params, "cert_no=" + card));
    // The credit service's sign check takes exactly what the bind check handed out.
    const std::string appId = bind["data"]["app_id"];
    const std::string sign = bind["data"]["sign"];
    const std::string signedParams = bind["data"]["params"];
    EXPECT_TRUE(api_->creditSignValid(appId, sign, signedParams));
    std::string otherSign = sign;
    // The first character is swapped for one that is sure to differ, so the sign keeps its length
    // and is wrong in one place.
    otherSign[0] = otherSign[0] == 'a' ? 'b' : 'a';
    EXPECT_FALSE(api_->creditSignValid(appId, otherSign, signedParams));
    // Each call changes one of the three values and leaves the other two as handed out: a shorter
    // sign, another app id, longer parameters.
    EXPECT_FALSE(api_->creditSignValid(appId, sign.substr(1), signedParams));
    EXPECT_FALSE(api_->creditSignValid(appId + "0", sign, signedParams));
    EXPECT_FALSE(api_->creditSignValid(appId, sign, signedParams + "AA"));
    const Json wrong = send("POST", "api/phone/paperscheck/checkuserbind",
                            {{"userName", "shundajiazheng"}, {"name", "李四"}, {"identityCard", card}});
    // The card number is right but the name is not its owner's, so nothing is signed.
    EXPECT_FALSE(wrong.contains("data"));

    // Asks the API again on each call, so the answers before and after the supply step can be
    // compared.
    const auto authorised = [&] {
        return send("POST", "api/phone/paperscheck/checkuserauth", {{"userName", "shundajiazheng"}})["data"]["isAuth"];
    };
    EXPECT_EQ(authorised(), false);
    EXPECT_EQ(send("POST", "api/phone/paperscheck/supplybodyauthdata", {{"userName", "shundajiazheng"}})["ret"], 0);
    EXPECT_EQ(authorised(), true);

    // The two merchants differ in the sample data, so a fixed answer would fail one of these
    // checks.
    EXPECT_EQ(send("POST", "api/phone/paperscheck/checkusermobile", {{"userName", "shundajiazheng"}})["data"],
              (Json{{"isVerifiedMobile", true}}));
    EXPECT_EQ(send("POST", "api/phone/paperscheck/checkusermobile", {{"userName", "xinhuabanjia"}})["data"],
              (Json{{"isVerifiedMobile", false}}));
}

TEST_F(SampleApiTest, UploadsNeedTheirPhotosAndFields) {
    signInAsZhangwei();
    const std::multimap<std::string, std::string> licence{{"papersType", "501"},
                                                          {"number", "91110105MA01B3KQ4X"},
                                                          {"corpname", "北京顺达家政服务有限公司"},
                                                          {"legalperson", "王建国"},
                                                          {"userName", "shundajiazheng"},
                                                          {"oa", "zhangwei"},
                                                          {"xiaoShouUserId", "20018832"},
                                                          {"os", "ios"}};
    // The file name ends in png but the part is typed as JPEG and accepted, so the name does not
    // decide the format.
    const std::multimap<std::string, ApiRequest::File> photo{{"papersPic", {"papersPic.png", "image/jpeg", kJpeg}}};
    EXPECT_EQ(send("POST", "api/phone/paperscheck/license", licence, photo)["ret"], 0);
    // The part carries the right type and the wrong content, so the bytes have to be looked at as
    // well.
    EXPECT_EQ(send("POST", "api/phone/paperscheck/license", licence,
                   {{"papersPic", {"papersPic.png", "image/jpeg", "not a jpeg"}}})["ret"],
              1);
    // Works on a copy with one field taken out, so the refusal can only come from that field.
    auto noName = licence;
    noName.erase("corpname");
    EXPECT_EQ(send("POST", "api/phone/paperscheck/license", noName, photo)["ret"], 1);

    const std::multimap<std::string, std::string> identity{{"papersType", "110"}, {"number", "110105197803152310"},
                                                           {"name", "王建国"},    {"userName", "shundajiazheng"},
                                                           {"oa", "zhangwei"},    {"xiaoShouUserId", "20018832"}};
    EXPECT_EQ(send("POST", "api/phone/paperscheck/realnameauth", identity,
                   {{"positiveImage", {"positiveImage.png", "image/jpeg", kJpeg}},
                    {"imageWithHand", {"imageWithHand.png", "image/jpeg", kJpeg}}})["ret"],
              0);
    // This upload needs both photos. The fields are the ones accepted just before, so the absent
    // second photo is what is refused.
    EXPECT_EQ(send("POST", "api/phone/paperscheck/realnameauth", identity,
                   {{"positiveImage", {"positiveImage.png", "image/jpeg", kJpeg}}})["ret"],
              1);
    auto badNumber = identity;
    // The number occurs once in the map, so find reaches the only entry. It is one digit short of
    // the 18 accepted above.
    badNumber.find("number")->second = "11010519780315231";  // 17 digits
    EXPECT_EQ(send("POST", "api/phone/paperscheck/realnameauth", badNumber,
                   {{"positiveImage", {"positiveImage.png", "image/jpeg", kJpeg}},
                    {"imageWithHand", {"imageWithHand.png", "image/jpeg", kJpeg}}})["ret"],
              1);

    // What was accepted is kept as received: the fields and the photos by part.
    const auto kept = api_->paperUploads().uploads();
    // Six uploads were sent and two accepted, so a count of 2 shows that refused ones leave
    // nothing behind. They are kept in the order of arrival.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].papersType, "501");
    EXPECT_EQ(kept[0].account, "zhangwei");
    EXPECT_EQ(kept[0].fields.find("corpname")->second, "北京顺达家政服务有限公司");
    // Compared byte for byte, so the photo must be stored as sent and not encoded again.
    EXPECT_EQ(kept[0].photos.at("papersPic").content, kJpeg);
    EXPECT_EQ(kept[1].papersType, "110");
    EXPECT_EQ(kept[1].photos.size(), 2u);
}

// A null refusal marks an upload that must be accepted. The parts are a multimap so that one name
// can occur twice.
struct PhotoPartsCase {
    const char* what;
    std::multimap<std::string, ApiRequest::File> parts;
    const char* refusal;
};

TEST_F(SampleApiTest, UploadedPhotosAreCheckedPartByPartAndMustDecode) {
    signInAsZhangwei();
    const std::multimap<std::string, std::string> other{{"papersType", "624"}, {"entlicense_effectiveendtime", "2030-01-01"},
                                                        {"userName", "shundajiazheng"}, {"oa", "zhangwei"},
                                                        {"xiaoShouUserId", "20018832"}};
    const ApiRequest::File photo{"papersPic.png", "image/jpeg", kJpeg};
    // Half a JPEG still begins with a valid header, so looking at the first bytes would not catch
    // it.
    const std::string truncated = kJpeg.substr(0, kJpeg.size() / 2);
    // The padding alone is as large as the cap, so the photo in front of it is what takes the part
    // past it.
    const std::string oversized = kJpeg + std::string(sandbox::PaperUploadStore::kMaxPartBytes, '\0');
    // The last row shows that the content type is compared without regard to case and without its
    // parameters.
    for (const PhotoPartsCase& c : std::vector<PhotoPartsCase>{
             {"a second photo under the same name", {{"papersPic", photo}, {"papersPic", photo}}, "请上传完整的证件照片"},
             {"a part the upload does not take", {{"papersPic", photo}, {"script", photo}}, "无法识别的上传内容"},
             {"not typed as JPEG", {{"papersPic", {"papersPic.png", "image/png", kJpeg}}}, "证件照片须为JPEG格式"},
             {"a JPEG cut in half", {{"papersPic", {"papersPic.png", "image/jpeg", truncated}}}, "证件照片无法识别"},
             {"past the size cap", {{"papersPic", {"papersPic.png", "image/jpeg", oversized}}}, "证件照片过大"},
             {"typed with parameters", {{"papersPic", {"papersPic.png", "Image/JPEG; q=1", kJpeg}}}, nullptr},
         }) {
        const Json reply = send("POST", "api/phone/paperscheck/license", other, c.parts);
        if (c.refusal) {
            EXPECT_EQ(reply["ret"], 1) << c.what;
            EXPECT_EQ(reply["msg"], c.refusal) << c.what;
        } else {
            EXPECT_EQ(reply["ret"], 0) << c.what << reply;
        }
    }
    // Of all the rows just the accepted one has been stored.
    EXPECT_EQ(api_->paperUploads().uploads().size(), 1u);
}

// --- Prices -------------------------------------------------------------------------------------

TEST_F(SampleApiTest, ThePriceListDependsOnTheCityAndRefusesUnknownIds) {
    signInAsZhangwei();
    // The path names the product line, the category and the city.
    const Json beijing = get("api/phone/promotoin/100001/86011/1");
    ASSERT_EQ(beijing["ret"], 0);
    ASSERT_EQ(beijing["data"].size(), 6u);
    for (const auto& row : beijing["data"]) {
        for (const char* key : {"desc", "priceDesc", "pvDesc"}) EXPECT_TRUE(row[key].is_string()) << key;
    }
    const auto& cities = api_->cities().cities();
    // Looked up by name in the loaded data, so the test does not depend on the city's id.
    const auto smallCity =
        std::find_if(cities.begin(), cities.end(), [](const auto& city) { return city.name == "长治"; });
    ASSERT_NE(smallCity, cities.end());
    // The price comparison needs a city outside tier 1; if the data changes, this stops the test
    // with the actual cause.
    ASSERT_NE(smallCity->tier, 1);
    const Json small = get("api/phone/promotoin/100001/86011/" + std::to_string(smallCity->id))["data"];
    EXPECT_NE(small[0]["priceDesc"], beijing["data"][0]["priceDesc"]);
    EXPECT_EQ(get("api/phone/promotoin/100001/0/1")["ret"], 0);  // every category

    // An unknown city, a category of the other product line and a category that is not a number
    // are refused alike.
    EXPECT_EQ(get("api/phone/promotoin/100001/86011/999")["ret"], 1);
    EXPECT_EQ(get("api/phone/promotoin/100001/9225/1")["ret"], 1);  // a recruitment category
    EXPECT_EQ(get("api/phone/promotoin/100001/abc/1")["ret"], 1);
}

// --- Log upload ---------------------------------------------------------------------------------

TEST_F(SampleApiTest, TheLogUploadKeepsAGzipOfAJsonArrayOfRecords) {
    // The second record has no user name and is still counted, so records need not have the same
    // fields.
    const std::string records =
        R"([{"operateType":"page_view_login","userName":"zhangwei"},{"operateType":"btn_click_login"}])";
    // Nobody is signed in during this test, so an accepted upload also shows that this endpoint
    // works without a session.
    const auto upload = [&](std::string bytes, std::string os = "IOS") {
        return send("POST", "api/phone/log/logupload", {{"os", os}},
                    {{"uploadLog", {"vim_go.gz", "application/octet-stream", std::move(bytes)}}});
    };
    EXPECT_EQ(upload(gzip(records)), (Json{{"ret", 0}, {"msg", ""}, {"data", {{"count", 2}}}}));
    const auto kept = api_->logUploads().uploads();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].deviceId, kDevice);
    EXPECT_EQ(kept[0].records, Json::parse(records));
    // Compressing the same text again gives the same bytes, so this shows that the file is kept as
    // received.
    EXPECT_EQ(kept[0].gzip, gzip(records));

    const std::string whole = gzip(records);
    // A gzip file ends with eight bytes of checksum and length, so cutting six leaves the
    // compressed data whole and damages only that ending. The array of texts is valid JSON, but
    // its elements are not objects.
    const std::pair<const char*, std::string> refused[] = {
        {"not gzip", records},
        {"a JSON object", gzip(R"({"operateType":"x"})")},
        {"an array of texts", gzip(R"(["x"])")},
        {"not JSON", gzip("operateType=x")},
        {"cut short", whole.substr(0, whole.size() - 6)},
        {"trailing bytes", whole + "junk"},
        {"empty", ""},
    };
    for (const auto& [name, bytes] : refused) {
        EXPECT_EQ(upload(bytes), (Json{{"ret", 1}, {"msg", "日志文件格式错误"}})) << name;
    }
    // The count is still that of the one accepted upload.
    EXPECT_EQ(api_->logUploads().uploads().size(), 1u);
    EXPECT_EQ(send("POST", "api/phone/log/logupload", {{"os", "IOS"}})["ret"], 1);  // no file part
}

// --- Concurrency ------------------------------------------------------------------------------

using SampleApiConcurrencyTest = SampleApiTest;

// Six devices share one API object at the same time, each with its own session. They read a list
// that depends on their account and add to the common log store.
TEST_F(SampleApiConcurrencyTest, DevicesSignInAndAskAtTheSameTime) {
    constexpr int kDevices = 6;
    std::vector<std::thread> threads;
    // Each thread counts in its own slot, so no lock is needed.
    std::vector<int> refused(kDevices, 0);
    for (int i = 0; i < kDevices; ++i) {
        // The index is captured by value because the loop goes on changing it. The rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, i] {
            const std::string device = "DEVICE-" + std::to_string(i);
            // Even devices use the yellow-pages account and odd ones the recruitment account, so a
            // session mixed up between neighbours asks for the wrong product line and is refused.
            const bool recruitment = i % 2 == 1;
            if (signIn(recruitment ? "liuyang" : "zhangwei", recruitment ? "Zova@100002" : "Zova@100001",
                       device)["ret"] != 0) {
                ++refused[i];
            }
            const std::string line = recruitment ? "100002" : "100001";
            for (int round = 0; round < 5; ++round) {
                // Failures are counted here and compared once after the threads have ended.
                if (get("api/phone/utils/cates/" + line + "/0/ios", device)["ret"] != 0) ++refused[i];
                // An array with one empty object is the smallest log used here that is accepted.
                if (send("POST", "api/phone/log/logupload", {{"os", "IOS"}},
                         {{"uploadLog", {"vim_go.gz", "", gzip("[{}]")}}}, device)["ret"] != 0) {
                    ++refused[i];
                }
            }
        });
    }
    // The counters and the store are read only after all threads have finished.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(refused, std::vector<int>(kDevices, 0));
    // 6 devices with 5 uploads each make 30; a smaller number would mean that simultaneous uploads
    // overwrote each other.
    EXPECT_EQ(api_->logUploads().uploads().size(), static_cast<std::size_t>(kDevices * 5));
}

}  // namespace
