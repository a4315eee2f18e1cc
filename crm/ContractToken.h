#pragma once

#include "platform/core/Json.h"

#include <string>
#include <string_view>

namespace kit {
class Settings;
}

// The token that opens the e-contract service's pages for a salesperson: the JSON object that
// names the salesperson (and, for a draft contract, the customer), written without any line break
// or blank (blanks inside the values go too), encrypted under the service's RSA public key
// (SecKeyWrapper1): hex cipher blocks with a blank after every full block. The token travels in
// the page address only and is never written to the console.
//
// Settings: "econtract.base" (the service's host address) and "econtract.publicKey" (hex of the
// key's DER SubjectPublicKeyInfo).
class ContractToken {
public:
    static constexpr const char* kSystemFlag = "crm_e";
    static constexpr const char* kHostSetting = "econtract.base";
    static constexpr const char* kPublicKeySetting = "econtract.publicKey";

    // The object's JSON text with every line break and blank removed.
    static std::string plainText(const kit::Json& object);

    // The hex token of the plain text under the key given as hex DER; the empty text when the key
    // is missing or not an RSA public key.
    static std::string encrypt(std::string_view plain, std::string_view publicKeyHex);

    // The page of the service at `path` ("/econtractmobile/...") for the plain text, under the
    // settings' host and key: host, path, "?token=" and the token, escaped as a whole address.
    static std::string pageAddress(const kit::Settings& settings, std::string_view path, std::string_view plain);

    // The address with every byte that may not stand in an address (blanks, non-ASCII bytes,
    // quotes, angle brackets, ...) percent-escaped as UTF-8; "%" and the reserved characters stay.
    static std::string escapedAddress(std::string_view address);
};
