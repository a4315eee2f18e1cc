/*
 * Builds the address and parameters of each server call and hands them, with the two callbacks, to
 * ZVNetwork. GET addresses carry their arguments as path elements in a fixed order, and the
 * cacheable ones also carry a version that depends on what ZVRequestCache holds. POST calls and
 * uploads use a fixed path and send the caller's parameters as fields. When an input needed for a
 * request is absent, nothing is sent and the failure callback is queued instead. No state is kept
 * here: user, city and stored versions are read afresh from the shared models and user defaults at
 * each call.
 */
#include "foundation/network/RequestMaker.h"

#include "foundation/network/CryptorTools.h"
#include "foundation/network/ZVAPIAddress.h"
#include "foundation/network/ZVCryptor.h"
#include "foundation/network/ZVRequestCache.h"
#include "foundation/state/ZVFieldConversion.h"
#include "foundation/state/ZVParamModel.h"
#include "foundation/state/ZVShopModel.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/FormEncoding.h"

#include <initializer_list>
#include <utility>

namespace {

// The path of each statistic; its elements and the version follow.
constexpr const char* kDayPvPath = "api/phone/pv/daypv";
constexpr const char* kPvComparePath = "api/phone/pv/avercomparepv";
constexpr const char* kActiveResumePath = "api/phone/resume/resumenum/active";
constexpr const char* kDeliveryResumePath = "api/phone/resume/resumenum/delivery";
constexpr const char* kCompareResumePath = "api/phone/resume/resumenum/avercompare";

// Two uploads share this path and part name, so a change here affects both.
constexpr const char* kLicensePath = "api/phone/paperscheck/license";
constexpr const char* kLicensePart = "papersPic";

// Reports a call that sent nothing: the failure callback gets the text later, on the main thread,
// like every answer of the transport.
void failLocally(RequestMaker::Failure failure, const char* message) {
    // The text is copied into the task because the task outlives this call. An empty callback is
    // accepted and skipped, and the caller's remaining code on the main thread runs before the
    // failure arrives.
    kit::Runtime::current().mainQueue().async([failure = std::move(failure), text = std::string(message)] {
        if (failure) failure(ZVFailure(text));
    });
}

// The cast matches "%lld" on platforms where std::int64_t is long rather than long long.
std::string decimal(std::int64_t value) { return kit::format("%lld", static_cast<long long>(value)); }

// A text path element, or nothing when the text is absent.
std::optional<std::string> element(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    // Absent and empty stay distinct here: only an absent text makes address give up.
    return ZVAPIAddress::pathElement(*text);
}

// The path under the selected base from its parts, "/" between them; nothing when a part is
// absent.
std::optional<std::string> address(std::initializer_list<std::optional<std::string>> parts) {
    std::string path;
    for (const auto& part : parts) {
        // Leaving an absent part out would move the later elements one place forward, and the
        // server would read them as something else. An empty part is kept with its slash: "a", "",
        // "b" gives "a//b".
        if (!part) return std::nullopt;
        if (!path.empty()) path += '/';
        path += *part;
    }
    return ZVAPIAddress::urlWithPath(path);
}

// The text form of the value stored under a user-default key; nothing when none is stored.
std::optional<std::string> storedText(const std::string& key) {
    // A stored JSON null counts as nothing stored. A text is returned unchanged, and other values,
    // such as a version saved as a number, are turned into text.
    const auto value = kit::UserDefaults::standardUserDefaults().objectForKey(key);
    if (!value || value->is_null()) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    return kit::formValueText(*value);
}

// The address of a cacheable GET: `head`, the version element, then `tail`. The version goes
// out only while the response cache holds the reply stored under that very address; otherwise
// (and always when there is no version) the element is "0", which asks for a fresh reply.
std::string versionedAddress(const std::string& head, const std::optional<std::string>& version,
                             std::string_view tail) {
    if (version) {
        // With head "h", version "3" and tail "/ios" the candidate is "h/3/ios". It is returned
        // when the cache has an entry for it; otherwise the result is "h/0/ios". The lookup uses
        // the complete address, so a version known from another list or date range does not count.
        const std::string withVersion = head + "/" + ZVAPIAddress::pathElement(*version) + std::string(tail);
        if (ZVRequestCache::cacheForURL(withVersion)) return withVersion;
    }
    return head + "/0" + std::string(tail);
}

// A list GET: `path` then the version stored under `versionKey`, then "ios".
void getList(const std::string& path, const char* versionKey, RequestMaker::Success success,
             RequestMaker::Failure failure) {
    // The stored version is only read here. When none is stored, the list is requested with "0".
    const std::string url = versionedAddress(ZVAPIAddress::urlWithPath(path), storedText(versionKey), "/ios");
    ZVNetwork::get(url, kit::Json::object(), std::move(success), std::move(failure));
}

// One of the five statistics GETs.
void getStatistic(const char* path, std::int32_t productLine, const std::optional<std::string>& cityFullPath,
                  const std::optional<std::string>& cateFullPath, const std::optional<std::string>& startDate,
                  const std::optional<std::string>& endDate, const std::optional<std::string>& cacheVersion,
                  RequestMaker::Success success, RequestMaker::Failure failure) {
    const auto head = address({path, decimal(productLine), element(cityFullPath), element(cateFullPath),
                               element(startDate), element(endDate)});
    if (!head) {
        // The callback is moved away here, so the return must follow; it also keeps a call from
        // both failing locally and being sent.
        failLocally(std::move(failure), RequestMaker::kMissingElement);
        return;
    }
    // The version comes from the caller here, not from user defaults as it does for the lists.
    ZVNetwork::get(versionedAddress(*head, cacheVersion, "/ios"), kit::Json::object(), std::move(success),
                   std::move(failure));
}

// A value of a request dictionary read as an integer: a text by its leading number, a number
// cut toward zero; anything else 0.
std::int32_t integerOf(const kit::Json* value) {
    if (!value) return 0;
    if (value->is_string()) return kit::intValue(value->get_ref<const std::string&>());
    // The preset 0 is the answer for a value that cannot be read as a number.
    std::int32_t number = 0;
    ZVFieldConversion::read(*value, number);
    return number;
}

// Without a user the product line is 0, so the request still goes out instead of failing locally.
std::int32_t productLineOf(const ZVParamModel& param) {
    const auto user = param.user();
    return user ? user->productLine : 0;
}

// "%f" of a coordinate held in single precision.
std::string coordinate(double degrees) { return kit::format("%f", static_cast<double>(static_cast<float>(degrees))); }

// Makes no checks of its own; whatever is in params is passed on as it stands.
void postForm(const char* path, const kit::Json& params, RequestMaker::Success success, RequestMaker::Failure failure) {
    ZVNetwork::post(ZVAPIAddress::urlWithPath(path), params, std::move(success), std::move(failure));
}

}  // namespace

// The address is used exactly as given: no base is put in front and no version element is added.
void RequestMaker::checkVersion(const std::string& url, const kit::Json& param, Success success, Failure failure) {
    ZVNetwork::get(url, param, std::move(success), std::move(failure));
}

void RequestMaker::login(const std::string& userName, const std::string& password, Success success, Failure failure) {
    // Encryption comes first so that a password that cannot be encrypted stops the login before
    // anything is sent. This happens without a loaded key or when the password is too long for one
    // block: with a 2048-bit key the limit is 256 - 11 = 245 bytes.
    const auto passWord = ZVCryptor::getRSAPublicTool().RSAEncryptString(password);
    if (!passWord) {
        failLocally(std::move(failure), kPasswordNotEncrypted);
        return;
    }
    // The position is joined with the latitude first: 39.5 and 116.25 become
    // "39.500000_116.250000".
    const auto param = ZVParamModel::sharedParamModel();
    const kit::Json params{{"userName", userName},
                           {"passWord", *passWord},
                           {"os", "ios"},
                           {"latlng", kit::format("%f_%f", param->userLatitude(), param->userLongitude())}};
    postForm("api/phone/login/ios", params, std::move(success), std::move(failure));
}

void RequestMaker::getAllCityListSuccess(Success success, Failure failure) {
    getList("api/phone/utils/allcities", kAllCityListVersionKey, std::move(success), std::move(failure));
}

// The list choice is part of the path, but all choices share one version key. A version stored for
// choice 0 is therefore also tried for choice 1, and "0" is sent unless a reply is cached under
// that exact address.
void RequestMaker::getCityList(std::int32_t isAgency, Success success, Failure failure) {
    getList("api/phone/utils/cities/" + decimal(isAgency), kCityListVersionKey, std::move(success), std::move(failure));
}

// As with the cities, one version key serves every product line and the address lookup keeps their
// replies apart.
void RequestMaker::getCateList(std::int32_t productLine, Success success, Failure failure) {
    getList("api/phone/utils/cates/" + decimal(productLine), kCateListVersionKey, std::move(success),
            std::move(failure));
}

// The five statistics calls differ only in their path constant; element order, missing elements
// and versions are handled in getStatistic. The dates are passed on as text and not checked for
// format or order.
void RequestMaker::getPVData(std::int32_t productLine, const std::optional<std::string>& cityFullPath,
                             const std::optional<std::string>& cateFullPath,
                             const std::optional<std::string>& startDate, const std::optional<std::string>& endDate,
                             const std::optional<std::string>& cacheVersion, Success success, Failure failure) {
    getStatistic(kDayPvPath, productLine, cityFullPath, cateFullPath, startDate, endDate, cacheVersion,
                 std::move(success), std::move(failure));
}

void RequestMaker::getPVCompareData(std::int32_t productLine, const std::optional<std::string>& cityFullPath,
                                    const std::optional<std::string>& cateFullPath,
                                    const std::optional<std::string>& startDate,
                                    const std::optional<std::string>& endDate,
                                    const std::optional<std::string>& cacheVersion, Success success, Failure failure) {
    getStatistic(kPvComparePath, productLine, cityFullPath, cateFullPath, startDate, endDate, cacheVersion,
                 std::move(success), std::move(failure));
}

void RequestMaker::getActiveResumeData(std::int32_t productLine, const std::optional<std::string>& cityFullPath,
                                       const std::optional<std::string>& cateFullPath,
                                       const std::optional<std::string>& startDate,
                                       const std::optional<std::string>& endDate,
                                       const std::optional<std::string>& cacheVersion, Success success,
                                       Failure failure) {
    getStatistic(kActiveResumePath, productLine, cityFullPath, cateFullPath, startDate, endDate, cacheVersion,
                 std::move(success), std::move(failure));
}

void RequestMaker::getDeliveryResumeData(std::int32_t productLine, const std::optional<std::string>& cityFullPath,
                                         const std::optional<std::string>& cateFullPath,
                                         const std::optional<std::string>& startDate,
                                         const std::optional<std::string>& endDate,
                                         const std::optional<std::string>& cacheVersion, Success success,
                                         Failure failure) {
    getStatistic(kDeliveryResumePath, productLine, cityFullPath, cateFullPath, startDate, endDate, cacheVersion,
                 std::move(success), std::move(failure));
}

void RequestMaker::getCompareResumeData(std::int32_t productLine, const std::optional<std::string>& cityFullPath,
                                        const std::optional<std::string>& cateFullPath,
                                        const std::optional<std::string>& startDate,
                                        const std::optional<std::string>& endDate,
                                        const std::optional<std::string>& cacheVersion, Success success,
                                        Failure failure) {
    getStatistic(kCompareResumePath, productLine, cityFullPath, cateFullPath, startDate, endDate, cacheVersion,
                 std::move(success), std::move(failure));
}

void RequestMaker::getAroundShopDataGlobalParam(ZVParamModel& param, const kit::Json& rqstParam,
                                                const kit::Json& params, Success success, Failure failure) {
    // The position has three sources in falling rank: the map centre, the user's own place, then
    // the selected city.
    const auto& city = param.city();
    // Without a city both coordinates start at 0 and stay there unless a source below replaces
    // them.
    double latitude = city ? city->lat : 0;
    double longitude = city ? city->lon : 0;
    const kit::Json* mapCenter = kit::jsonMember(rqstParam, "mapCenterCoord");
    if (mapCenter && mapCenter->is_string() && !mapCenter->get_ref<const std::string&>().empty()) {
        // The text has the latitude first: "39.9,116.4" gives latitude 39.9 and longitude 116.4.
        // Only the first and last parts are used, so a single part would serve as both.
        const auto parts = kit::split(mapCenter->get_ref<const std::string&>(), ",");
        latitude = kit::doubleValue(parts.front());
        longitude = kit::doubleValue(parts.back());
    } else if (integerOf(kit::jsonMember(rqstParam, "isOwnPlace")) != 0) {
        // Reached when the map centre is absent, empty or not a text. The flag may be a number or
        // a text, since integerOf reads both 1 and "1".
        latitude = param.userLatitude();
        longitude = param.userLongitude();
    }

    // The address has the longitude before the latitude, the reverse of mapCenterCoord, so the two
    // must not be swapped to match. Single precision shows in the digits: 116.397128 goes out as
    // 116.397125. Only the category path can stop the request; a missing city, user type or range
    // is sent as 0.
    const auto url = address({"api/phone/enterprise/peers", decimal(productLineOf(param)), coordinate(longitude),
                              coordinate(latitude), decimal(city ? city->cityid : 0), element(param.cateFullPath2()),
                              decimal(integerOf(kit::jsonMember(rqstParam, "userType"))),
                              decimal(integerOf(kit::jsonMember(rqstParam, "range"))), "ios"});
    if (!url) {
        failLocally(std::move(failure), kMissingElement);
        return;
    }
    // A null params becomes an empty object. The values of rqstParam shape only the path and are
    // not sent as parameters.
    ZVNetwork::get(*url, params.is_null() ? kit::Json::object() : params, std::move(success), std::move(failure));
}

void RequestMaker::getShopDetailDataGlbParam(const ZVParamModel& param,
                                             const std::shared_ptr<const ZVShopModel>& shopModel, const kit::Json&,
                                             Success success, Failure failure) {
    // A null shop is checked before its fields are read and ends in the same failure as an absent
    // path. The numeric ids are always present, so only the two display paths can be missing from
    // a given shop.
    const auto url =
        shopModel ? address({"api/phone/enterprise/details", decimal(productLineOf(param)), decimal(shopModel->userId),
                             decimal(shopModel->enterpriseId), element(shopModel->dispCityFullPath),
                             element(shopModel->dispCateFullPath), decimal(shopModel->userType), "ios"})
                  : std::nullopt;
    if (!url) {
        failLocally(std::move(failure), kMissingElement);
        return;
    }
    ZVNetwork::get(*url, kit::Json::object(), std::move(success), std::move(failure));
}

// This call and the next five check no fields locally; the caller must supply the keys each path
// expects.
void RequestMaker::getCompanyInfoByName(const kit::Json& params, Success success, Failure failure) {
    postForm("api/phone/enterprise_info/get_info", params, std::move(success), std::move(failure));
}

void RequestMaker::getIdMessageWithParams(const kit::Json& params, Success success, Failure failure) {
    postForm("api/phone/paperscheck/bodyauth", params, std::move(success), std::move(failure));
}

void RequestMaker::checkUserBindWithParams(const kit::Json& params, Success success, Failure failure) {
    postForm("api/phone/paperscheck/checkuserbind", params, std::move(success), std::move(failure));
}

void RequestMaker::checkUserAuthWithParams(const kit::Json& params, Success success, Failure failure) {
    postForm("api/phone/paperscheck/checkuserauth", params, std::move(success), std::move(failure));
}

void RequestMaker::checkUserMobileWithParams(const kit::Json& params, Success success, Failure failure) {
    postForm("api/phone/paperscheck/checkusermobile", params, std::move(success), std::move(failure));
}

void RequestMaker::supplybodyauthdataWithParams(const kit::Json& params, Success success, Failure failure) {
    postForm("api/phone/paperscheck/supplybodyauthdata", params, std::move(success), std::move(failure));
}

void RequestMaker::uploadBusinessMessage(const kit::Json& params, const kit::ImagePtr& image, Success success,
                                         Failure failure) {
    // Part names and images are separate lists matched by position, so both must have the same
    // length and order.
    ZVNetwork::uploadImageWithUrl(ZVAPIAddress::urlWithPath(kLicensePath), params, {kLicensePart}, {image},
                                  std::move(success), std::move(failure));
}

void RequestMaker::uploadIdentityMessage(const kit::Json& params, const std::vector<kit::ImagePtr>& image,
                                         Success success, Failure failure) {
    // The check must come before image[0] and image[1] are read. The order matters: the first
    // image goes out as "positiveImage", the second as "imageWithHand", and further ones are not
    // sent.
    if (image.size() < 2) {
        failLocally(std::move(failure), kMissingIdentityImages);
        return;
    }
    ZVNetwork::uploadImageWithUrl(ZVAPIAddress::urlWithPath("api/phone/paperscheck/realnameauth"), params,
                                  {"positiveImage", "imageWithHand"}, {image[0], image[1]}, std::move(success),
                                  std::move(failure));
}

void RequestMaker::uploadOtherMessage(const kit::Json& params, const kit::ImagePtr& image, Success success,
                                      Failure failure) {
    // Path and part name equal those of uploadBusinessMessage, so params alone can tell the server
    // which kind of paper this is.
    ZVNetwork::uploadImageWithUrl(ZVAPIAddress::urlWithPath(kLicensePath), params, {kLicensePart}, {image},
                                  std::move(success), std::move(failure));
}

// The bytes are taken by value and moved along, which spares a copy of a large log. They go out as
// given under the fixed file name; no compression happens here.
void RequestMaker::uploadAnalyticsFile(const kit::Json& params, std::string data, Success success, Failure failure) {
    ZVNetwork::uploadFileWithUrl(ZVAPIAddress::urlWithPath("api/phone/log/logupload"), params, std::move(data),
                                 "uploadLog", "vim_go.gz", std::move(success), std::move(failure));
}

void RequestMaker::getProductPriceList(const ZVParamModel& param, const kit::Json& params, Success success,
                                       Failure failure) {
    // Category and city come from user defaults, so both must have been stored before this call;
    // if either is absent, the failure callback gets kMissingElement. Ids stored as numbers work
    // too, because storedText turns them into text.
    const auto url = address({"api/phone/promotoin", decimal(productLineOf(param)),
                              element(storedText(kProductCateIdKey)), element(storedText(kProductCityIdKey))});
    if (!url) {
        failLocally(std::move(failure), kMissingElement);
        return;
    }
    ZVNetwork::get(*url, params.is_null() ? kit::Json::object() : params, std::move(success), std::move(failure));
}
