#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kit {

// Asks the credit-authorisation service whether an app id, sign and parameter text are the ones
// the operator signed. The completion runs once, on the main thread: nothing when the sign is
// genuine, else the text to show the person.
class CreditSignVerifier {
public:
    using Completion = std::function<void(std::optional<std::string> error)>;

    virtual ~CreditSignVerifier() = default;
    virtual void verify(const std::string& appId, const std::string& sign, const std::string& params,
                        Completion completion) = 0;
};

}  // namespace kit
