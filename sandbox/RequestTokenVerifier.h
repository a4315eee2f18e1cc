#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

// Checks the "token" query parameter of a request. The token is Base64 of
// "sign,deviceId,seconds,deviceModel,build,ios", and the sign is the lower-case hex MD5 of
// "address,productWord,tokenKeyText" where the address is exactly what the client signed: scheme,
// host as the client named it, port, path, no query.
class RequestTokenVerifier {
public:
    struct Token {
        std::string deviceId;
        std::int64_t seconds = 0;
        std::string deviceModel;
        std::string build;
    };

    RequestTokenVerifier(std::string productWord, std::string tokenKeyText);

    std::string signFor(std::string_view address) const;

    // The token's fields when it is well formed and its sign matches the address.
    std::optional<Token> verify(std::string_view address, std::string_view token) const;

    // The first "token" value of a raw query, as it stands: "+", "/" and "=" are not decoded.
    static std::optional<std::string> tokenOfQuery(std::string_view rawQuery);

private:
    std::string productWord_;
    std::string tokenKeyText_;
};

}  // namespace sandbox
