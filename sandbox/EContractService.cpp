/*
 * Keeps an RSA key and serves two contract pages to visitors who bring a token encrypted for it.
 * The key is loaded or made first, its public half is given out as hex, and the page handlers are
 * registered with the server. Each page request then goes through tokenOf and openToken before
 * anything is shown. A token that fails at any step leads to the same refusal page.
 */
#include "sandbox/EContractService.h"

#include "platform/core/Files.h"
#include "sandbox/HtmlPage.h"
#include "sandbox/SandboxCrypto.h"
#include "sandbox/SandboxServer.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace sandbox {
namespace {

constexpr const char* kEContractBackAddress = "native://back";
constexpr const char* kEContractBadToken = "合同令牌无效，请返回后重试";

// Accepts both letter cases and refuses empty text, an odd length or any other character. "4a"
// becomes 4 * 16 + 10 = 74, the letter "J".
std::optional<std::string> econtractHexDecode(std::string_view hex) {
    if (hex.empty() || hex.size() % 2 != 0) return std::nullopt;
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// Both parts are escaped because the values come out of the token and would otherwise be read as
// markup.
std::string econtractRow(std::string_view key, std::string_view value) {
    return "<div class=\"row\"><span class=\"key\">" + HtmlPage::escape(key) + "</span>" + HtmlPage::escape(value) +
           "</div>";
}

// A value that is not a string reads as empty, so a numeric "saleId" counts as missing. The object
// check in openToken has to come before this call.
std::string econtractText(const kit::Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

WebPage econtractRefusal(std::string_view title) {
    std::string body = "<div class=\"card error\">";
    body += kEContractBadToken;
    body += "</div>";
    return HtmlPage::make(403, title, body, kEContractBackAddress);
}

}  // namespace

// Reusing the stored key keeps tokens made with the earlier public key readable after a restart. A
// file that holds no RSA key of the expected size is replaced by a new key, and older tokens then
// stop opening.
std::unique_ptr<EContractService> EContractService::loadOrCreate(const std::filesystem::path& folder,
                                                                 std::string& error) {
    const std::filesystem::path file = folder / kKeyFile;
    if (const auto pem = kit::Files::read(file)) {
        BioHandle bio(BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size())));
        KeyHandle key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
        if (key && EVP_PKEY_is_a(key.get(), "RSA") && EVP_PKEY_get_bits(key.get()) == kKeyBits) {
            return std::unique_ptr<EContractService>(new EContractService(std::move(key)));
        }
        // A failed read leaves entries in OpenSSL's error queue for this thread; clearing them
        // keeps later calls from seeing them.
        ERR_clear_error();
    }
    KeyHandle key(EVP_RSA_gen(kKeyBits));
    BioHandle bio(BIO_new(BIO_s_mem()));
    if (!key || !bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        ERR_clear_error();
        error = "sandbox: cannot make the e-contract key";
        return nullptr;
    }
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    // The data pointer leads into the memory of bio, so the write must happen while bio lives. A
    // key that cannot be stored is not used, since it would be lost at the next start.
    if (!kit::Files::writeAtomically(file, std::string_view(data, static_cast<std::size_t>(length)))) {
        error = "sandbox: cannot write " + file.string();
        return nullptr;
    }
    return std::unique_ptr<EContractService>(new EContractService(std::move(key)));
}

std::string EContractService::publicKeyHex() const {
    unsigned char* der = nullptr;
    // With a null pointer passed in, OpenSSL allocates the buffer itself, which is why it is
    // released with OPENSSL_free below.
    const int length = i2d_PUBKEY(key_.get(), &der);
    if (length <= 0) return {};
    std::string hex;
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < length; ++i) {
        // The high half of the byte comes first: 0x3f is written as "3" and then "f".
        hex += kDigits[der[i] >> 4];
        hex += kDigits[der[i] & 0x0f];
    }
    OPENSSL_free(der);
    return hex;
}

// A token is a row of hex blocks separated by single blanks. The decrypted blocks are joined
// before parsing, because the JSON text may be cut anywhere between them.
std::optional<kit::Json> EContractService::openToken(std::string_view token) const {
    std::string plain;
    std::size_t start = 0;
    while (start < token.size()) {
        // Without a further blank, find gives npos, which is cut to the token's length. In "aa bb"
        // the first piece spans 0 to 2, the next 3 to 5, and start then becomes 6 and ends the
        // loop. Two blanks in a row make an empty piece, which the hex decoder refuses.
        const std::size_t blank = std::min(token.find(' ', start), token.size());
        const auto cipher = econtractHexDecode(token.substr(start, blank - start));
        if (!cipher || cipher->size() != SandboxCrypto::rsaBlockSize(key_.get())) return std::nullopt;
        const auto block = SandboxCrypto::rsaDecrypt(key_.get(), *cipher);
        if (!block) return std::nullopt;
        plain += *block;
        start = blank + 1;  // a blank after the last block ends the token
    }
    auto object = kit::parseJson(plain);
    // Only the system flag and the sale id are required. Other fields may be absent, and the draft
    // page then shows their rows without a value.
    if (!object || !object->is_object() || econtractText(*object, "systemFlag") != kSystemFlag ||
        econtractText(*object, "saleId").empty()) {
        return std::nullopt;
    }
    return object;
}

std::optional<kit::Json> EContractService::tokenOf(const WebPageRequest& request) const {
    const auto token = request.parameters.find("token");
    if (token == request.parameters.end()) return std::nullopt;
    return openToken(token->second);
}

void EContractService::registerPages(SandboxServer& server) const {
    // The handlers hold a bare pointer to this service, so it must outlive the server's use of the
    // pages.
    server.page(kDraftPath, [this](const WebPageRequest& request) { return draftPage(request); });
    server.page(kMinePath, [this](const WebPageRequest& request) { return minePage(request); });
}

WebPage EContractService::draftPage(const WebPageRequest& request) const {
    constexpr std::string_view title = "拟定合同";
    const auto token = tokenOf(request);
    // Nothing from the request is displayed before the token has been opened.
    if (!token) return econtractRefusal(title);
    const std::string body = "<div class=\"card\">" + econtractRow("销售编号", econtractText(*token, "saleId")) +
                             econtractRow("客户", econtractText(*token, "entName")) +
                             econtractRow("用户名", econtractText(*token, "userName")) +
                             econtractRow("用户编号", econtractText(*token, "userId")) +
                             "</div><a class=\"action\" href=\"" + kEContractBackAddress + "\">完成</a>";
    return HtmlPage::make(200, title, body, kEContractBackAddress);
}

WebPage EContractService::minePage(const WebPageRequest& request) const {
    constexpr std::string_view title = "我的合同";
    const auto token = tokenOf(request);
    if (!token) return econtractRefusal(title);
    const std::string body = "<div class=\"card\">" + econtractRow("销售编号", econtractText(*token, "saleId")) +
                             "</div><div class=\"card\" id=\"contracts\">暂无合同</div>";
    return HtmlPage::make(200, title, body, kEContractBackAddress);
}

}  // namespace sandbox
