// SampleApi: the qualification check's lookups and uploads, the price list and the log upload.

#include "platform/core/Text.h"
#include "sandbox/ApiReply.h"
#include "sandbox/SampleApi.h"
#include "sandbox/SandboxCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <string>
#include <vector>

namespace sandbox {
namespace {

constexpr const char* kUnknownMerchant = "该账户不存在";
constexpr const char* kIncomplete = "请完善您的提交资料";

// Whether the salesperson fields of a request name the signed-in account: "xiaoShouUserId" always,
// "oa" (the account name) and "productLine" when the request carries them.
bool namesAccount(const ApiRequest& request, const SampleAccounts::Account& account) {
    if (ApiReply::text(request, "xiaoShouUserId") != account.userId) return false;
    if (const auto oa = ApiReply::parameter(request, "oa"); oa && *oa != account.username) return false;
    // A product line that is present but not a number fails too, because an empty optional is
    // unequal to the account's line.
    if (const auto line = ApiReply::parameter(request, "productLine");
        line && ApiReply::integer(*line) != account.productLine) {
        return false;
    }
    return true;
}

// A value made only of whitespace counts as missing. The trimming serves this test alone; callers
// go on to use the values as they were sent.
bool allPresent(const ApiRequest& request, std::initializer_list<std::string_view> keys) {
    for (const auto key : keys) {
        if (kit::trimWhitespaceAndNewlines(ApiReply::text(request, key)).empty()) return false;
    }
    return true;
}

// The loop variable is unsigned so that bytes from 0x80 up are not sign-extended: 0xAB becomes
// "ab", not "ffffffab".
std::string hex(std::string_view bytes) {
    std::string text;
    for (const unsigned char byte : bytes) text += kit::format("%02x", byte);
    return text;
}

// Lower-case hex HMAC-SHA256 of the text.
std::string hmacSha256(std::string_view key, std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    std::size_t length = 0;
    // The call returns null on failure, which becomes an empty string that creditSignValid() tests
    // for. On success length is 32 for SHA-256, giving 64 hex digits.
    if (!EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, key.data(), key.size(),
                   reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac.data(), mac.size(), &length)) {
        return {};
    }
    return hex(std::string_view(reinterpret_cast<const char*>(mac.data()), length));
}

}  // namespace

// Looks a company up by its trimmed name. A session is enough here; the salesperson fields are not
// compared.
kit::Json SampleApi::companyInfo(const ApiRequest& request) const {
    if (!sessionOf(request)) return ApiReply::expired();
    const std::string name = kit::trimWhitespaceAndNewlines(ApiReply::text(request, "name"));
    if (name.empty()) return ApiReply::refuse("请输入企业名称");
    const MerchantRecords::Company* company = merchants_->company(name);
    if (!company) return ApiReply::refuse("未查询到该企业的工商信息");
    return ApiReply::ok(kit::Json{{"regNumber", company->regNumber},
                                  {"legalPersonName", company->legalPersonName},
                                  {"fromTimeDate", company->fromTimeDate},
                                  {"toTimeDate", company->toTimeDate}});
}

kit::Json SampleApi::identityLookup(const ApiRequest& request) const {
    const SampleAccounts::Account* account = sessionOf(request);
    if (!account) return ApiReply::expired();
    if (!namesAccount(request, *account)) return ApiReply::refuse(ApiReply::kAccountMismatch);
    const MerchantRecords::Merchant* merchant = merchants_->merchant(ApiReply::text(request, "userName"));
    // An account without a record is answered through message(), as a successful
    // certificationReport() is, and not through refuse().
    if (!merchant) return ApiReply::message("未查询到该账户的实名信息，请手动填写");
    return ApiReply::ok(kit::Json{{"name", merchant->name}, {"identityCard", merchant->identityCard}});
}

// Compares name and identity number with the merchant's record and, if both agree, hands out
// signed parameters for the credit authorisation. creditSignValid() can later recompute the sign
// from the same pieces.
kit::Json SampleApi::bindCheck(const ApiRequest& request) const {
    if (!sessionOf(request)) return ApiReply::expired();
    if (!allPresent(request, {"userName", "name", "identityCard"})) return ApiReply::message(kIncomplete);
    const std::string account = ApiReply::text(request, "userName");
    const MerchantRecords::Merchant* merchant = merchants_->merchant(account);
    if (!merchant) return ApiReply::message(kUnknownMerchant);
    const std::string name = ApiReply::text(request, "name");
    // Upper-casing lets a final "x" match a record that holds "X"; the comparison relies on
    // records being stored in upper case.
    const std::string identityCard = kit::toUpper(ApiReply::text(request, "identityCard"));
    if (name != merchant->name || identityCard != merchant->identityCard) {
        return ApiReply::message("姓名与身份证号码不一致");
    }
    // What the credit-authorisation client certifies, and the service's sign over it.
    const std::string bizNo = "ZV" + hex(SandboxCrypto::randomBytes(8));
    // Name and account are percent-encoded because a raw "&" or "=" in them would break the field
    // list. The identity number goes in as it is, having just been found equal to the record.
    const std::string params = SandboxCrypto::base64Encode(
        "biz_no=" + bizNo + "&cert_name=" + kit::percentEncode(name, kit::kFormValueAllowedCharacters) +
        "&cert_no=" + identityCard + "&user_name=" + kit::percentEncode(account, kit::kFormValueAllowedCharacters));
    const std::string& appId = merchants_->creditAppId();
    // The sign covers the app id, "&" and the Base64 text of params, not the decoded fields.
    // creditSignValid() joins them the same way, so a change to this layout has to be made in both
    // places.
    return ApiReply::ok(
        kit::Json{{"app_id", appId}, {"sign", hmacSha256(creditSignKey_, appId + "&" + params)}, {"params", params}});
}

// Recomputes the sign that bindCheck() would have made for these params. The app id must be the
// sandbox's own, and the sign must be in lower-case hex, since the bytes are compared exactly.
bool SampleApi::creditSignValid(const std::string& appId, const std::string& sign, const std::string& params) const {
    if (appId != merchants_->creditAppId() || params.empty()) return false;
    const std::string expected = hmacSha256(creditSignKey_, appId + "&" + params);
    // An empty result means the HMAC failed; without that test an empty sign would match it. The
    // sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both, in
    // a time that does not depend on where they differ.
    return !expected.empty() && sign.size() == expected.size() &&
           CRYPTO_memcmp(sign.data(), expected.data(), expected.size()) == 0;
}

kit::Json SampleApi::authCheck(const ApiRequest& request) const {
    if (!sessionOf(request)) return ApiReply::expired();
    const std::string account = ApiReply::text(request, "userName");
    // An unknown account is refused before the certification is looked up, so "isAuth": false is
    // only said of a merchant that exists.
    if (!merchants_->merchant(account)) return ApiReply::refuse(kUnknownMerchant);
    return ApiReply::ok(kit::Json{{"isAuth", merchants_->isCertified(account)}});
}

kit::Json SampleApi::mobileCheck(const ApiRequest& request) const {
    if (!sessionOf(request)) return ApiReply::expired();
    const MerchantRecords::Merchant* merchant = merchants_->merchant(ApiReply::text(request, "userName"));
    if (!merchant) return ApiReply::refuse(kUnknownMerchant);
    return ApiReply::ok(kit::Json{{"isVerifiedMobile", merchant->mobileVerified}});
}

// Marks the merchant as certified in the same MerchantRecords that authCheck() asks. The account
// must exist first, so no mark is made for an unknown name.
kit::Json SampleApi::certificationReport(const ApiRequest& request) {
    if (!sessionOf(request)) return ApiReply::expired();
    const std::string account = ApiReply::text(request, "userName");
    if (!merchants_->merchant(account)) return ApiReply::refuse(kUnknownMerchant);
    merchants_->markCertified(account);
    return ApiReply::message("提交成功");
}

// Checks account, document type, photo and fields in turn, and keeps the upload only when all have
// passed, so a refused request leaves nothing in the store.
kit::Json SampleApi::licenceUpload(const ApiRequest& request) {
    const SampleAccounts::Account* account = sessionOf(request);
    if (!account) return ApiReply::expired();
    // namesAccount() lets a request without "oa" through; the second comparison makes the field
    // compulsory for uploads.
    if (!namesAccount(request, *account) || ApiReply::text(request, "oa") != account->username) {
        return ApiReply::refuse(ApiReply::kAccountMismatch);
    }
    // 501: business licence; 624: another document.
    const std::string type = ApiReply::text(request, "papersType");
    if (type != "501" && type != "624") return ApiReply::refuse("证件类型错误");
    if (!ApiReply::file(request, "papersPic")) return ApiReply::refuse("请上传证件照片");
    const std::vector<std::string> parts{"papersPic"};
    // checkPhotos() gives back the text of a refusal, or nothing when the photos are acceptable.
    if (const auto refusal = PaperUploadStore::checkPhotos(request, parts)) return ApiReply::refuse(*refusal);
    // The required fields depend on the type: 501 needs the company's name, number and legal
    // person, 624 the end date of the licence, and both the merchant's account.
    const bool complete = type == "501" ? allPresent(request, {"corpname", "number", "legalperson", "userName"})
                                        : allPresent(request, {"entlicense_effectiveendtime", "userName"});
    if (!complete) return ApiReply::refuse(kIncomplete);
    paperUploads_.keep(request, account->username, parts);
    return ApiReply::ok(kit::Json{{"papersType", type}, {"status", "审核中"}});
}

// Follows the same order as licenceUpload(), but takes one document type and needs two photos,
// which are checked and kept together.
kit::Json SampleApi::identityUpload(const ApiRequest& request) {
    const SampleAccounts::Account* account = sessionOf(request);
    if (!account) return ApiReply::expired();
    if (!namesAccount(request, *account) || ApiReply::text(request, "oa") != account->username) {
        return ApiReply::refuse(ApiReply::kAccountMismatch);
    }
    if (ApiReply::text(request, "papersType") != "110") return ApiReply::refuse("证件类型错误");
    if (!ApiReply::file(request, "positiveImage") || !ApiReply::file(request, "imageWithHand")) {
        return ApiReply::refuse("请上传身份证正面照和手持身份证照");
    }
    const std::vector<std::string> parts{"positiveImage", "imageWithHand"};
    if (const auto refusal = PaperUploadStore::checkPhotos(request, parts)) return ApiReply::refuse(*refusal);
    if (!allPresent(request, {"name", "number", "userName"})) return ApiReply::refuse(kIncomplete);
    // Accepts 15 or 18 characters: 14 or 17 digits followed by a digit or x. Only the shape is
    // tested, and on the value as sent, so a trailing blank that allPresent() tolerates is refused
    // here.
    if (!kit::fullMatch(ApiReply::text(request, "number"), "([0-9]{14}|[0-9]{17})[0-9xX]")) {
        return ApiReply::refuse("身份证号码格式错误");
    }
    paperUploads_.keep(request, account->username, parts);
    return ApiReply::ok(kit::Json{{"papersType", "110"}, {"status", "审核中"}});
}

// Prices depend on the product line, the city's tier and id, and the category; the city is
// resolved first because its tier comes from the directory.
kit::Json SampleApi::priceList(const ApiRequest& request) const {
    const SampleAccounts::Account* account = sessionOf(request);
    if (!account) return ApiReply::expired();
    // product line, category id, city id
    const auto& parts = request.captures;
    if (ApiReply::integer(parts[0]) != account->productLine) return ApiReply::refuse(ApiReply::kAccountMismatch);
    const auto categoryId = ApiReply::integer(parts[1]);
    const auto cityId = ApiReply::integer(parts[2]);
    const CityDirectory::City* city = cityId ? cities_.city(static_cast<std::int32_t>(*cityId)) : nullptr;
    if (!city) return ApiReply::refuse("暂无该城市的价格信息");
    // 0 stands for every category of the product line.
    if (!categoryId ||
        (*categoryId != 0 && !categories_.find(account->productLine, static_cast<std::int32_t>(*categoryId)))) {
        return ApiReply::refuse("暂无该类别的价格信息");
    }
    return ApiReply::ok(
        prices_.rows(account->productLine, city->tier, city->id, static_cast<std::int32_t>(*categoryId)));
}

// Files the log under the request's device id, which is there without a session, and answers with
// the number that keep() reports.
kit::Json SampleApi::logUpload(const ApiRequest& request) {
    // Records are kept whoever is signed in: a full event file is sent after log-out too.
    const ApiRequest::File* file = ApiReply::file(request, "uploadLog");
    // The platform name is compared in upper case, so "iOS" and "ios" are both accepted.
    if (!file || kit::toUpper(ApiReply::text(request, "os")) != "IOS") return ApiReply::refuse("缺少日志文件");
    std::string error;
    const auto count = logUploads_.keep(request.deviceId, file->content, error);
    // The client gets this fixed text; the detail that keep() may put in error is not passed on.
    if (!count) return ApiReply::refuse("日志文件格式错误");
    return ApiReply::ok(kit::Json{{"count", *count}});
}

}  // namespace sandbox
