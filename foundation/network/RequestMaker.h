#pragma once

#include "foundation/network/ZVNetwork.h"
#include "platform/core/Json.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZVParamModel;
class ZVShopModel;

// One static operation per API endpoint that the screens outside the opportunity CRM call. Each
// forms the whole address from its inputs, on the API base in use (ZVAPIAddress), and hands the request to ZVNetwork with the caller's
// callbacks, exactly one of which runs, on the main thread. The builder keeps no state.
//
// Every text written into a path (stored versions, ids and paths from replies, user defaults,
// dates) goes out as one path element (ZVAPIAddress::pathElement): normal values unchanged, a
// "/" or "?" inside a value escaped. Integers are written in decimal and "%f" with six decimals,
// without the locale.
//
// A call that cannot form its request sends nothing and reports a message text to its failure
// callback, later, on the main thread: a required path element that is absent (kMissingElement),
// a password that could not be encrypted (kPasswordNotEncrypted), an identity upload with fewer
// than two images (kMissingIdentityImages).
//
// The list operations may be called from any thread; the others from the main thread.
class RequestMaker {
public:
    using Success = ZVNetwork::Success;
    using Failure = ZVNetwork::Failure;

    static constexpr const char* kMissingElement = "请求参数不完整";
    static constexpr const char* kPasswordNotEncrypted = "密码加密失败，请重试";
    static constexpr const char* kMissingIdentityImages = "请上传身份证正面照和手持身份证照";

    // The user defaults the builder reads.
    static constexpr const char* kAllCityListVersionKey = "cacheVersion_allcitylist";
    static constexpr const char* kCityListVersionKey = "cacheVersion_citylist";
    static constexpr const char* kCateListVersionKey = "cacheVersion_catelist";
    static constexpr const char* kProductCityIdKey = "product_CityId";
    static constexpr const char* kProductCateIdKey = "product_CateId";

    // GET of the caller's complete address, as it stands, with the caller's parameters.
    static void checkVersion(const std::string& url, const kit::Json& param, Success success, Failure failure);

    // POST "api/phone/login/ios": userName, passWord (Base64 of the password's RSA block under the
    // sign-in certificate), os "ios", latlng "%f_%f" of the session's position.
    static void login(const std::string& userName, const std::string& password, Success success, Failure failure);

    // GET "api/phone/utils/allcities/<version>/ios".
    static void getAllCityListSuccess(Success success, Failure failure);
    // GET "api/phone/utils/cities/<agency flag>/<version>/ios".
    static void getCityList(std::int32_t isAgency, Success success, Failure failure);
    // GET "api/phone/utils/cates/<product line>/<version>/ios".
    static void getCateList(std::int32_t productLine, Success success, Failure failure);

    // The five statistics: GET "<path>/<product line>/<city path>/<category path>/<start date>/
    // <end date>/<version>/ios" under "api/phone/pv/daypv", "api/phone/pv/avercomparepv",
    // "api/phone/resume/resumenum/active", ".../delivery" and ".../avercompare". An absent
    // version is sent as "0", like a version whose reply the response cache does not hold.
    static void getPVData(std::int32_t productLine, const std::optional<std::string>& cityFullPath,
                          const std::optional<std::string>& cateFullPath, const std::optional<std::string>& startDate,
                          const std::optional<std::string>& endDate, const std::optional<std::string>& cacheVersion,
                          Success success, Failure failure);
    static void getPVCompareData(std::int32_t productLine, const std::optional<std::string>& cityFullPath,
                                 const std::optional<std::string>& cateFullPath,
                                 const std::optional<std::string>& startDate, const std::optional<std::string>& endDate,
                                 const std::optional<std::string>& cacheVersion, Success success, Failure failure);
    static void getActiveResumeData(std::int32_t productLine, const std::optional<std::string>& cityFullPath,
                                    const std::optional<std::string>& cateFullPath,
                                    const std::optional<std::string>& startDate,
                                    const std::optional<std::string>& endDate,
                                    const std::optional<std::string>& cacheVersion, Success success, Failure failure);
    static void getDeliveryResumeData(std::int32_t productLine, const std::optional<std::string>& cityFullPath,
                                      const std::optional<std::string>& cateFullPath,
                                      const std::optional<std::string>& startDate,
                                      const std::optional<std::string>& endDate,
                                      const std::optional<std::string>& cacheVersion, Success success, Failure failure);
    static void getCompareResumeData(std::int32_t productLine, const std::optional<std::string>& cityFullPath,
                                     const std::optional<std::string>& cateFullPath,
                                     const std::optional<std::string>& startDate,
                                     const std::optional<std::string>& endDate,
                                     const std::optional<std::string>& cacheVersion, Success success, Failure failure);

    // GET "api/phone/enterprise/peers/<product line>/<longitude>/<latitude>/<city id>/
    // <cateFullPath2>/<userType>/<range>/ios" with the caller's parameters. The centre is the
    // request's "mapCenterCoord" ("latitude,longitude") when it is a non-empty text, else the
    // user's position when "isOwnPlace" reads as a non-zero integer, else the current city's
    // centre; both coordinates pass through single precision.
    static void getAroundShopDataGlobalParam(ZVParamModel& param, const kit::Json& rqstParam, const kit::Json& params,
                                             Success success, Failure failure);
    // GET "api/phone/enterprise/details/<product line>/<userId>/<enterpriseId>/<city path>/
    // <category path>/<userType>/ios" of the shop. The parameters are not used.
    static void getShopDetailDataGlbParam(const ZVParamModel& param,
                                          const std::shared_ptr<const ZVShopModel>& shopModel, const kit::Json& params,
                                          Success success, Failure failure);

    // Form-encoded POSTs of the caller's fields.
    static void getCompanyInfoByName(const kit::Json& params, Success success,
                                     Failure failure);  // enterprise_info/get_info
    static void getIdMessageWithParams(const kit::Json& params, Success success,
                                       Failure failure);  // paperscheck/bodyauth
    static void checkUserBindWithParams(const kit::Json& params, Success success, Failure failure);
    static void checkUserAuthWithParams(const kit::Json& params, Success success, Failure failure);
    static void checkUserMobileWithParams(const kit::Json& params, Success success, Failure failure);
    static void supplybodyauthdataWithParams(const kit::Json& params, Success success, Failure failure);

    // Multipart POSTs of the caller's fields and JPEG parts: "paperscheck/license" with "papersPic"
    // (licence and other documents), "paperscheck/realnameauth" with "positiveImage" and
    // "imageWithHand", the first two images in that order.
    static void uploadBusinessMessage(const kit::Json& params, const kit::ImagePtr& image, Success success,
                                      Failure failure);
    static void uploadIdentityMessage(const kit::Json& params, const std::vector<kit::ImagePtr>& image, Success success,
                                      Failure failure);
    static void uploadOtherMessage(const kit::Json& params, const kit::ImagePtr& image, Success success,
                                   Failure failure);

    // Multipart POST "api/phone/log/logupload": the caller's fields, then the bytes as the file
    // part "uploadLog" named "vim_go.gz". Success hands over the reply envelope.
    static void uploadAnalyticsFile(const kit::Json& params, std::string data, Success success, Failure failure);

    // GET "api/phone/promotoin/<product line>/<product_CateId>/<product_CityId>" (no "/ios").
    static void getProductPriceList(const ZVParamModel& param, const kit::Json& params, Success success,
                                    Failure failure);
};
