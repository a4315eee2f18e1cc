/*
 * Serialises a JSON object to compact text, encrypts it and builds the page address that carries
 * the token. The caller runs plainText first; pageAddress then encrypts, joins and escapes, in
 * that order.
 */
#include "crm/ContractToken.h"

#include "foundation/network/NSString+MD5Addition.h"
#include "foundation/network/SecKeyWrapper1.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"

std::string ContractToken::plainText(const kit::Json& object) {
    // Invalid UTF-8 in a value becomes U+FFFD instead of failing the whole token.
    std::string text = object.dump(-1, ' ', false, kit::Json::error_handler_t::replace);
    // The compact dump adds no blanks of its own, so this reaches into keys and values: "key
    // account" becomes "keyaccount".
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
}

std::string ContractToken::encrypt(std::string_view plain, std::string_view publicKeyHex) {
    const auto key = MD5Addition::toBytesData(publicKeyHex);
    if (!key || key->empty()) return {};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(plain.data());
    return SecKeyWrapper1::encrypt(SecKeyWrapper1::ByteView(bytes, plain.size()), *key);
}

std::string ContractToken::pageAddress(const kit::Settings& settings, std::string_view path, std::string_view plain) {
    // Trailing slashes are dropped so that "host//" and "/page" join as "host/page".
    std::string host = settings.string(kHostSetting).value_or("");
    while (!host.empty() && host.back() == '/') host.pop_back();
    // An absent key setting is read as empty text, which gives an empty token; the address then
    // ends in "?token=".
    const std::string token = encrypt(plain, settings.string(kPublicKeySetting).value_or(""));
    return escapedAddress(host + std::string(path) + "?token=" + token);
}

std::string ContractToken::escapedAddress(std::string_view address) {
    // Unreserved characters, the reserved ones that give an address its shape, and "%" itself.
    static constexpr std::string_view kKept =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=%";
    // Since "%" is kept, an existing "%20" is not escaped twice, while each blank in the token
    // becomes "%20".
    return kit::percentEncode(address, kKept);
}
