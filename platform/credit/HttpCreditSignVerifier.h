#pragma once

#include "platform/credit/CreditSignVerifier.h"

#include <optional>
#include <string>

namespace kit {

// The sign check over https: a form POST of "app_id", "sign" and "params" to the service's check
// address (the setting "credit.verifyUrl"), which answers {"valid": true} for a genuine sign.
// Without an address, or with a plain-http one, every sign fails: the certification never starts
// unchecked. Main thread only.
class HttpCreditSignVerifier final : public CreditSignVerifier {
public:
    static constexpr const char* kRefused = "签名校验失败";
    static constexpr const char* kUnreachable = "认证服务连接失败，请稍后重试";

    // The address from the current runtime's settings.
    HttpCreditSignVerifier();
    explicit HttpCreditSignVerifier(std::optional<std::string> address) : address_(std::move(address)) {}

    void verify(const std::string& appId, const std::string& sign, const std::string& params,
                Completion completion) override;

private:
    std::optional<std::string> address_;
};

}  // namespace kit
