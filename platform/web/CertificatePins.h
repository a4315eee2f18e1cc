#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// Public-key pins: the base64 text of the SHA-256 of each certificate's SubjectPublicKeyInfo, the
// form the browser takes for the extra authorities that the client trusts.
class CertificatePins {
public:
    // One pin per certificate in the PEM file. Nothing, with `error` set to one line naming the
    // file, when it cannot be read or holds no certificate.
    static std::optional<std::vector<std::string>> fromPemFile(const std::filesystem::path& file, std::string& error);
};

}  // namespace kit
