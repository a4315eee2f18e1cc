/*
 * Keeps two items per account name: a text in the user defaults and a PNG file below the documents
 * folder. Reading and writing both derive the place from the account name, through phoneNumberKey
 * or qrCodePath, so they always meet at the same item. Only the file name passes through
 * safeFileName.
 */
#include "services/ZVCardStore.h"

#include "platform/core/Files.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"

#include <string_view>

namespace {

bool cardStoreIsPlainName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    // The length 3 is spelled out because the literal contains a NUL; without it the search set
    // would end after "/%".
    return name.find_first_of(std::string_view("/%\0", 3)) == std::string_view::npos;
}

}  // namespace

std::string ZVCardStore::phoneNumberKey(const std::string& username) {
    return kit::format(kNumberKeyFormat, username.c_str());
}

std::optional<std::string> ZVCardStore::storedNumber(const std::string& username) {
    return kit::UserDefaults::standardUserDefaults().stringForKey(phoneNumberKey(username));
}

void ZVCardStore::storeNumber(const std::string& username, const std::optional<std::string>& number) {
    auto& defaults = kit::UserDefaults::standardUserDefaults();
    if (number) {
        defaults.setString(*number, phoneNumberKey(username));
    } else {
        defaults.removeObjectForKey(phoneNumberKey(username));
    }
    defaults.synchronize();
}

std::filesystem::path ZVCardStore::qrCodeFolder() {
    return kit::Runtime::current().dataFolder().documents() / kFolderName;
}

std::string ZVCardStore::safeFileName(const std::string& username) {
    if (cardStoreIsPlainName(username)) return username;
    // "a/b" becomes "a%2Fb" and ".x" becomes "%2Ex"; a dot further in stays. As "%" itself turns
    // into "%25", different names never share a result, and the bare "%" returned for an empty
    // name cannot arise from another one.
    std::string encoded;
    for (std::size_t i = 0; i < username.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(username[i]);
        if (byte == '/' || byte == '%' || byte == '\0' || (i == 0 && byte == '.')) {
            encoded += kit::format("%%%02X", byte);
        } else {
            encoded += static_cast<char>(byte);
        }
    }
    return encoded.empty() ? std::string("%") : encoded;
}

std::filesystem::path ZVCardStore::qrCodePath(const std::string& username) {
    return qrCodeFolder() / (safeFileName(username) + kFileSuffix);
}

kit::ImagePtr ZVCardStore::loadQrCode(const std::string& username) {
    return kit::Image::fromFile(qrCodePath(username));
}

bool ZVCardStore::saveQrCode(const std::string& username, const kit::Image& picture) {
    const auto folder = qrCodeFolder();
    // The folder comes first, since the write below needs it to exist.
    if (!kit::Files::isDirectory(folder) && !kit::Files::createDirectories(folder)) return false;
    const auto png = picture.pngData();
    if (!png || png->empty()) return false;
    return kit::Files::writeAtomically(qrCodePath(username),
                                       std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
}
