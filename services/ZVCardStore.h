#pragma once

#include "platform/graphics/Image.h"

#include <filesystem>
#include <optional>
#include <string>

// The two items of the business card kept on the device for an account: the contact number in
// the user defaults under "<account name>-phoneNuber", and the QR picture as a PNG file
// Documents/二维码/<account name>-qrcode.png. An account name that is not a plain file name (empty,
// with "/", "%" or NUL, or starting with ".") is percent-encoded into one first, so no name ever
// reaches outside the folder. Main thread only.
class ZVCardStore {
public:
    static constexpr const char* kFolderName = "二维码";
    static constexpr const char* kNumberKeyFormat = "%s-phoneNuber";
    static constexpr const char* kFileSuffix = "-qrcode.png";

    // The user-defaults key of the account's number.
    static std::string phoneNumberKey(const std::string& username);
    // The stored number, when an item is stored (an empty text counts as stored).
    static std::optional<std::string> storedNumber(const std::string& username);
    // Stores the number and synchronises the defaults; nothing removes the item.
    static void storeNumber(const std::string& username, const std::optional<std::string>& number);

    // Documents/二维码 of the running application.
    static std::filesystem::path qrCodeFolder();
    // The file name part that stands for the account name.
    static std::string safeFileName(const std::string& username);
    // The account's QR file, always directly inside the folder.
    static std::filesystem::path qrCodePath(const std::string& username);
    // The account's QR picture, when the file is there and decodes.
    static kit::ImagePtr loadQrCode(const std::string& username);
    // Writes the picture as PNG in place of the account's file: a new file replaces the old one
    // whole, or the old one stays. The folder is made when missing. False when anything fails.
    static bool saveQrCode(const std::string& username, const kit::Image& picture);
};
