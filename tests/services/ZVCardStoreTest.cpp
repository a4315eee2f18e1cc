/*
 * Checks where and how account QR pictures and phone numbers are stored. Pictures go through
 * saveQrCode and loadQrCode to one file per account, at the path qrCodePath builds; numbers go to
 * the user defaults under a key that starts with the account name. Each test uses the runtime of
 * its fixture.
 */
#include "services/ZVCardStore.h"

#include "platform/core/Files.h"
#include "platform/core/UserDefaults.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ZVCardStoreTest : public zova::test::RuntimeTest {};

TEST_F(ZVCardStoreTest, EveryAccountNameStaysInsideTheQrFolder) {
    // Slashes, percent signs, NUL and a leading dot become %XX, while later dots stay: ".." gives
    // "%2E.". An empty name gives a bare "%", which the name "%" cannot collide with, as its sign
    // is written "%25".
    const struct {
        std::string name;
        std::string file;
    } cases[] = {
        {"zhangwei", "zhangwei-qrcode.png"},
        {"张伟", "张伟-qrcode.png"},
        {"../../secret", "%2E.%2F..%2Fsecret-qrcode.png"},
        {"a/b", "a%2Fb-qrcode.png"},
        {"a%2Fb", "a%252Fb-qrcode.png"},  // never the same file as "a/b"
        {".hidden", "%2Ehidden-qrcode.png"},
        {"..", "%2E.-qrcode.png"},
        {std::string("a\0b", 3), "a%00b-qrcode.png"},
        {"", "%-qrcode.png"},
    };
    const auto folder = ZVCardStore::qrCodeFolder();
    EXPECT_EQ(folder, env_.runtime().dataFolder().documents() / "二维码");
    for (const auto& c : cases) {
        const auto path = ZVCardStore::qrCodePath(c.name);
        EXPECT_EQ(path.parent_path(), folder) << c.name;
        EXPECT_EQ(path.filename().string(), c.file) << c.name;
    }
}

TEST_F(ZVCardStoreTest, APictureReplacesTheOldFileWholeAndPrivately) {
    const auto red = kit::Image::withColor(kit::Color::red(), {8, 8});
    const auto blue = kit::Image::withColor(kit::Color::blue(), {8, 8});
    ASSERT_TRUE(ZVCardStore::saveQrCode("zhangwei", *red));
    ASSERT_TRUE(ZVCardStore::saveQrCode("zhangwei", *blue));
    const auto path = ZVCardStore::qrCodePath("zhangwei");
    // Masking with perms::all keeps the nine read, write and execute bits, so the comparison is
    // with mode 0600.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const auto loaded = ZVCardStore::loadQrCode("zhangwei");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->pixel(4, 4), kit::Color::blue());
    EXPECT_EQ(kit::Files::walk(ZVCardStore::qrCodeFolder()).size(), 1u) << "no temporary file is left";
    EXPECT_FALSE(ZVCardStore::loadQrCode("liuyang"));
}

TEST_F(ZVCardStoreTest, AFolderThatCannotBeMadeFailsTheWrite) {
    // A plain file at the folder's path keeps the directory from being created, so saveQrCode has
    // to report false.
    ASSERT_TRUE(kit::Files::writeAtomically(ZVCardStore::qrCodeFolder(), "a file where the folder goes"));
    EXPECT_FALSE(ZVCardStore::saveQrCode("zhangwei", *kit::Image::withColor(kit::Color::red(), {8, 8})));
}

TEST_F(ZVCardStoreTest, NumbersAreKeptPerAccountAndNoNumberRemovesTheItem) {
    ZVCardStore::storeNumber("zhangwei", std::string("01065529988"));
    EXPECT_EQ(kit::UserDefaults::standardUserDefaults().stringForKey("zhangwei-phoneNuber"), "01065529988");
    EXPECT_EQ(ZVCardStore::storedNumber("liuyang"), std::nullopt);
    // An empty string is a stored value and reads back as empty; only nullopt removes the entry.
    ZVCardStore::storeNumber("zhangwei", std::string());
    EXPECT_EQ(ZVCardStore::storedNumber("zhangwei"), std::string());
    ZVCardStore::storeNumber("zhangwei", std::nullopt);
    EXPECT_EQ(ZVCardStore::storedNumber("zhangwei"), std::nullopt);
}

}  // namespace
