#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace sandbox {

class SampleApi;

// The credit-authorisation service's sign check: before it shows its pages, the certification
// client posts the app id, sign and parameter text that the operator's bind check handed out
// ("app_id", "sign", "params", form-encoded) to kPath, outside the operator's API (no request
// token, no envelope). The reply is JSON: {"valid": true}, or {"valid": false, "message": ...}
// with status 403 for a sign that is not the operator's; a request that is not such a POST is
// 400. Only over https.
class CreditSignService {
public:
    static constexpr std::string_view kPath = "credit/verify";
    static constexpr const char* kRefusal = "签名校验失败";

    static bool handles(std::string_view path) { return path == kPath; }

    explicit CreditSignService(std::shared_ptr<const SampleApi> api) : api_(std::move(api)) {}

    void handle(const httplib::Request& request, httplib::Response& response, bool secure) const;

private:
    std::shared_ptr<const SampleApi> api_;
};

}  // namespace sandbox
