/*
 * Loads the accounts and checks passwords against their stored hashes. load() returns either a
 * list of at least one complete account or nothing, and verify() relies on that when it takes the
 * first account in place of an unknown name. The iteration count is shared by all accounts, while
 * each has its own salt.
 */
#include "sandbox/SampleAccounts.h"

#include "sandbox/SampleFile.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace sandbox {
namespace {

// SHA-256 yields 32 bytes; derive() produces this length and load() demands it of each stored
// hash, so the two can be compared.
constexpr std::size_t kHashBytes = 32;

int nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> fromHex(std::string_view hex) {
    // An odd count leaves half a byte and is refused, while "0aff" gives the bytes 10 and 255.
    // Empty text succeeds with no bytes, which is why load() tests the salt for emptiness.
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = nibble(hex[i]);
        const int low = nibble(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

}  // namespace

std::optional<SampleAccounts> SampleAccounts::load(const std::filesystem::path& dataFolder, std::string& error) {
    const auto file = dataFolder / "accounts.json";
    const auto root = SampleFile::readObject(file, error);
    if (!root) return std::nullopt;
    SampleAccounts accounts;
    const kit::Json* hashing = kit::jsonMember(*root, "passwordHash");
    accounts.iterations_ = hashing ? static_cast<int>(SampleFile::integer(*hashing, "iterations")) : 0;
    // The name must match what derive() computes, since hashes made another way would never match
    // a password. A missing "passwordHash" ends here too.
    if (!hashing || SampleFile::text(*hashing, "algorithm") != "PBKDF2-HMAC-SHA256" || accounts.iterations_ <= 0) {
        error = "sandbox: " + file.string() + " must name PBKDF2-HMAC-SHA256 and its iterations";
        return std::nullopt;
    }
    const kit::Json* list = kit::jsonMember(*root, "accounts");
    // A missing list is not reported here; it leaves no accounts, which the check after the loop
    // turns into an error.
    if (list && list->is_array()) {
        for (const auto& entry : *list) {
            const kit::Json* user = kit::jsonMember(entry, "user");
            const kit::Json* password = kit::jsonMember(entry, "password");
            Account account;
            auto salt = password ? fromHex(SampleFile::text(*password, "salt")) : std::nullopt;
            auto hash = password ? fromHex(SampleFile::text(*password, "hash")) : std::nullopt;
            if (user && user->is_object()) {
                account.username = SampleFile::text(*user, "username");
                account.userId = SampleFile::text(*user, "userId");
                account.productLine = static_cast<std::int32_t>(SampleFile::integer(*user, "productLine"));
                account.ownCityId = static_cast<std::int32_t>(SampleFile::integer(*user, "ownCityId"));
                account.realname = SampleFile::text(*user, "realname");
                account.user = *user;
            }
            // One incomplete entry fails the whole load instead of being skipped.
            if (account.username.empty() || account.userId.empty() || !salt || salt->empty() || !hash ||
                hash->size() != kHashBytes) {
                error = "sandbox: " + file.string() + " has an account without a user record or password hash";
                return std::nullopt;
            }
            account.salt = std::move(*salt);
            account.hash = std::move(*hash);
            accounts.accounts_.push_back(std::move(account));
        }
    }
    if (accounts.accounts_.empty()) {
        error = "sandbox: " + file.string() + " holds no account";
        return std::nullopt;
    }
    return accounts;
}

// The pointer leads into the account list and is good only while that list lives. If a name occurs
// twice, the first entry wins.
const SampleAccounts::Account* SampleAccounts::find(std::string_view username) const {
    for (const auto& account : accounts_) {
        if (account.username == username) return &account;
    }
    return nullptr;
}

std::string SampleAccounts::derive(std::string_view password, std::string_view salt) const {
    std::string hash(kHashBytes, '\0');
    const int done = PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                                       reinterpret_cast<const unsigned char*>(salt.data()),
                                       static_cast<int>(salt.size()), iterations_, EVP_sha256(),
                                       static_cast<int>(hash.size()), reinterpret_cast<unsigned char*>(hash.data()));
    // A failed derivation gives an empty hash, which the size comparison in verify() rejects.
    return done == 1 ? hash : std::string();
}

const SampleAccounts::Account* SampleAccounts::verify(std::string_view username, std::string_view password) const {
    const Account* account = find(username);
    // An unknown name is checked against a stand-in, so that its answer takes as long.
    const Account& against = account ? *account : accounts_.front();
    const std::string hash = derive(password, against.salt);
    const bool matches =
        hash.size() == against.hash.size() && CRYPTO_memcmp(hash.data(), against.hash.data(), hash.size()) == 0;
    // The test of `account` is essential: for an unknown name the password may happen to match the
    // first account's hash, and the answer must still be null.
    return account && matches ? account : nullptr;
}

}  // namespace sandbox
