#pragma once

#include "platform/core/Json.h"
#include "sandbox/OpenSslHandles.h"
#include "sandbox/WebPage.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

class SandboxServer;

// The e-contract service as the sandbox plays it. It has its own RSA key pair (1024-bit, made on
// first start in the state folder as "econtract-key.pem", 0600, and read back later); the client
// holds the public half as the hex of its DER SubjectPublicKeyInfo (setting "econtract.publicKey")
// and encrypts its contract tokens under it.
//
// A token is lower-case hex cipher blocks separated by blanks, each block PKCS#1 v1.5 under the
// service's key; the blocks' plain texts joined give a JSON object with "systemFlag" "crm_e" and
// a non-empty "saleId". The pages "econtractmobile/contract/create/addHYContractMobile" (a draft
// contract: the salesperson and the customer the token names) and
// "econtractmobile/contract/my/searchHYContractMobile" (the salesperson's contracts) open their
// "token" parameter, answer a bad one with an error page (403) and carry a link to
// "native://back". Thread-safe after loading.
class EContractService {
public:
    static constexpr const char* kDraftPath = "econtractmobile/contract/create/addHYContractMobile";
    static constexpr const char* kMinePath = "econtractmobile/contract/my/searchHYContractMobile";
    static constexpr const char* kSystemFlag = "crm_e";
    static constexpr const char* kKeyFile = "econtract-key.pem";
    static constexpr int kKeyBits = 1024;

    // Reads the key pair from the folder, or makes and stores it there. On failure returns null with
    // `error` set to one line.
    static std::unique_ptr<EContractService> loadOrCreate(const std::filesystem::path& folder, std::string& error);

    // The public key as the client's setting holds it: hex of its DER SubjectPublicKeyInfo.
    std::string publicKeyHex() const;

    // The token's JSON object, or nothing for a token that does not open or does not name a
    // salesperson of this system.
    std::optional<kit::Json> openToken(std::string_view token) const;

    // The two pages, handled by this service (which must outlive the server's listening).
    void registerPages(SandboxServer& server) const;

    WebPage draftPage(const WebPageRequest& request) const;
    WebPage minePage(const WebPageRequest& request) const;

private:
    explicit EContractService(KeyHandle key) : key_(std::move(key)) {}

    std::optional<kit::Json> tokenOf(const WebPageRequest& request) const;

    KeyHandle key_;
};

}  // namespace sandbox
