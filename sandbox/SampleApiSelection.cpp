// SampleApi: sign-in and the city and category lists.

#include "platform/core/Text.h"
#include "sandbox/ApiReply.h"
#include "sandbox/SampleApi.h"
#include "sandbox/SandboxCrypto.h"

namespace sandbox {
namespace {

// signIn() gives this one answer for an empty name, undecodable text, a failed decryption and a
// failed check, so the reply does not show which step failed.
constexpr const char* kWrongPassword = "用户名或密码错误";

}  // namespace

// Decodes, decrypts and verifies in that order. The session is recorded only after the password
// has been accepted, and the other endpoints that call sessionOf() depend on it.
kit::Json SampleApi::signIn(const ApiRequest& request) {
    const std::string userName = kit::trimWhitespaceAndNewlines(ApiReply::text(request, "userName"));
    const auto cipher = SandboxCrypto::base64Decode(ApiReply::text(request, "passWord"));
    if (userName.empty() || !cipher || cipher->empty()) return ApiReply::refuse(kWrongPassword);
    // One PKCS#1 block under the sign-in certificate's key; anything else reads as a wrong password.
    const auto password = SandboxCrypto::rsaDecrypt(signInKey_, *cipher);
    const SampleAccounts::Account* account = password ? accounts_.verify(userName, *password) : nullptr;
    if (!account) return ApiReply::refuse(kWrongPassword);
    sessions_.signIn(request.deviceId, *account);
    return ApiReply::ok(account->user);
}

kit::Json SampleApi::allCityList(const ApiRequest& request) const {
    if (!sessionOf(request)) return ApiReply::expired();
    return ApiReply::versioned(request.captures[0], cities_.allCityListVersion(), [this] {
        return kit::Json{{"list", cities_.allCityList()}};
    });
}

kit::Json SampleApi::cityList(const ApiRequest& request) const {
    const SampleAccounts::Account* account = sessionOf(request);
    if (!account) return ApiReply::expired();
    // An agency's list holds its own city only.
    const bool agency = ApiReply::integer(request.captures[0]).value_or(0) != 0;
    // A flag that is missing a readable number counts as 0 and gets the full list; any other
    // number gets the list for the account's ownCityId.
    return ApiReply::versioned(request.captures[1], cities_.cityListVersion(), [&] {
        return kit::Json{{"list", agency ? cities_.userCityList(account->ownCityId) : cities_.userCityList()}};
    });
}

kit::Json SampleApi::cateList(const ApiRequest& request) const {
    const SampleAccounts::Account* account = sessionOf(request);
    if (!account) return ApiReply::expired();
    const auto productLine = ApiReply::integer(request.captures[0]);
    // An unreadable product line is an empty optional, which never equals the account's line, so
    // it is refused as well.
    if (productLine != account->productLine) return ApiReply::refuse(ApiReply::kAccountMismatch);
    // The version is looked up per product line, so it has to be the one belonging to the list
    // sent below.
    return ApiReply::versioned(request.captures[1], categories_.version(account->productLine), [&] {
        return kit::Json{{"list", categories_.list(account->productLine)}};
    });
}

}  // namespace sandbox
