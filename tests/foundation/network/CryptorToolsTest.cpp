/*
 * Checks the AES, DES and RSA operations of CryptorTools together with the strict Base64 decoding
 * beneath the string forms. The symmetric tests compare with fixed cipher texts and pin the status
 * line logged on failure. The RSA tests write a certificate and a key archive to a temporary
 * folder, load both into a tool, and let the test key pair play the other side, so each direction
 * is checked against an independent partner. Failure shows as an empty optional throughout, and as
 * a null key reference after a failed load.
 */
#include "foundation/network/CryptorTools.h"

#include "platform/core/Log.h"
#include "tests/foundation/network/TestKeys.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = CryptorTools::Bytes;
using ByteCoding::bytesOf;
using zova::test::TestKeys;

// Collects the console lines written while it lives.
class LogCapture {
public:
    // The sink captures this, so the object has to stay at one address while it is installed.
    // setSink returns the sink it replaces, which is kept for the destructor.
    LogCapture() {
        previous_ = kit::Log::setSink([this](std::string_view line) { lines_.emplace_back(line); });
    }
    // Puts the earlier sink back before lines_ is destroyed, so no later log line reaches a dead
    // vector. Nested captures must end in reverse order.
    ~LogCapture() { kit::Log::setSink(std::move(previous_)); }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    kit::Log::Sink previous_;
    std::vector<std::string> lines_;
};

// Turns two digits at a time into one byte: "f6a9" becomes 0xF6, 0xA9. A single digit left at the
// end is dropped, and std::stoi throws when a pair does not start with a hex digit.
Bytes fromHex(std::string_view hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

Bytes bytes(std::string_view text) {
    const auto view = bytesOf(text);
    return {view.begin(), view.end()};
}

// The placeholder is not hex, so a failed call cannot match an expected cipher text, and the
// mismatch message shows that there was no result.
std::string toHex(const std::optional<Bytes>& bytes) {
    return bytes ? ByteCoding::hexEncode(*bytes) : "(nothing)";
}

// Expected cipher texts come from the openssl command-line tool with the key and IV written out
// in full (for example key "0123456789" as 30313233343536373839 followed by six zero bytes).
struct CipherVector {
    const char* name;
    unsigned algorithm;
    std::string key;
    // Without a value the cipher runs in ECB mode; with one it runs in CBC mode, a short IV being
    // filled up with zero bytes.
    std::optional<std::string> iv;
    std::string plain;
    const char* cipherHex;
};

class SymmetricVectors : public ::testing::TestWithParam<CipherVector> {};

TEST_P(SymmetricVectors, EncryptsToTheVectorAndDecryptsBack) {
    const CipherVector& v = GetParam();
    std::optional<CryptorTools::ByteView> iv;
    // The view borrows the string inside the test parameter, which outlives both cipher calls. An
    // absent IV has to stay absent here, because an empty view would be a different input.
    if (v.iv) iv = bytesOf(*v.iv);

    const auto cipher = CryptorTools::CCCryptData(bytesOf(v.plain), v.algorithm, CryptorTools::kOperationEncrypt, v.key, iv);
    EXPECT_EQ(toHex(cipher), v.cipherHex);

    // Decryption starts from the expected hex and not from the cipher text made above, so a fault
    // in encryption cannot hide one in decryption.
    const auto plain =
        CryptorTools::CCCryptData(fromHex(v.cipherHex), v.algorithm, CryptorTools::kOperationDecrypt, v.key, iv);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(ByteCoding::textOf(*plain), v.plain);
}

// Padding fills up to the next whole block and is added even when the text already fits: the 11
// bytes of "hello, zova" become 16, and 16 bytes become 32. DES keys are cut to 8 bytes, which is
// why DesCbc and DesLongKeyIsCut expect the same cipher text.
INSTANTIATE_TEST_SUITE_P(
    CryptorTools, SymmetricVectors,
    ::testing::Values(
        // A 10-character key is followed by six zero bytes.
        CipherVector{"AesShortKeyIsZeroFilled", 0, "0123456789", "fedcba9876543210", "hello, zova",
                     "f6a9a6200101c4759c99ecc2afac2012"},
        // A 20-character key is cut to its first 16 bytes.
        CipherVector{"AesLongKeyIsCut", 0, "0123456789abcdefghij", "fedcba9876543210", "hello, zova",
                     "53043691aa15239a459b4880fb01940e"},
        CipherVector{"AesWithoutIvIsEcb", 0, "0123456789", std::nullopt, "hello, zova",
                     "f1cce872e54bb944e1ac20969d87b3d8"},
        // An 8-byte IV is followed by eight zero bytes.
        CipherVector{"AesShortIvIsZeroFilled", 0, "0123456789", "87654321", "hello, zova",
                     "7139ae8a251eacd680ba6f2257099550"},
        CipherVector{"AesEmptyPlainIsOnePaddingBlock", 0, "0123456789", "fedcba9876543210", "",
                     "3ff304b0ad43fc2448e1f662957c11ef"},
        CipherVector{"AesFullBlockGetsAPaddingBlock", 0, "0123456789", "fedcba9876543210", "0123456789abcdef",
                     "dcd1710152127bf303a5c700f8ddb5687e2bd35682e85539623e096858a1d78b"},
        CipherVector{"DesCbc", 1, "12345678", "abcdefgh", "hello, zova", "86d413d5a6ad7cfbcc01b1b1fdbfc58d"},
        CipherVector{"DesLongKeyIsCut", 1, "1234567890", "abcdefgh", "hello, zova",
                     "86d413d5a6ad7cfbcc01b1b1fdbfc58d"},
        CipherVector{"DesShortKeyAndIvAreZeroFilled", 1, "123", "ab", "hello, zova",
                     "363c3bff369e3627ebb57469e37a9fd9"},
        CipherVector{"DesWithoutIvIsEcb", 1, "12345678", std::nullopt, "hello, zova",
                     "0669fe0d885badbd4ccea44ab8af25b1"}),
    [](const auto& info) { return std::string(info.param.name); });

struct CipherFailure {
    const char* name;
    unsigned algorithm;
    unsigned operation;
    std::string key;
    const char* dataHex;
    // The number that must appear at the end of the logged line. In the cases below, -4300 goes
    // with an unknown operation or algorithm, -4303 with a cipher text that is empty or not whole
    // blocks, and -4304 with broken padding.
    int status;
};

class SymmetricFailures : public ::testing::TestWithParam<CipherFailure> {};

TEST_P(SymmetricFailures, GiveNothingAndWriteTheStatusLine) {
    const CipherFailure& f = GetParam();
    // Has to be installed before the cipher call, since the line is written during that call.
    LogCapture log;
    const std::string iv = "fedcba9876543210";
    const auto result = CryptorTools::CCCryptData(fromHex(f.dataHex), f.algorithm, f.operation, f.key, bytesOf(iv));
    EXPECT_FALSE(result.has_value());
    // Exactly one line is expected. The fatal assertion also guards the index below, which would
    // be out of range if nothing had been logged.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "[错误] 加密或解密失败 | 状态编码: " + std::to_string(f.status));
}

// The short inputs are 15 bytes for AES, one less than a block, and 10 bytes for DES, two more
// than a block.
INSTANTIATE_TEST_SUITE_P(
    CryptorTools, SymmetricFailures,
    ::testing::Values(
        // The vector of AesShortKeyIsZeroFilled opened with another key ends in no valid padding.
        CipherFailure{"WrongKeyBreaksThePadding", 0, 1, "0123456789abcdef", "f6a9a6200101c4759c99ecc2afac2012", -4304},
        CipherFailure{"CipherTextNotWholeBlocks", 0, 1, "0123456789", "f6a9a6200101c4759c99ecc2afac20", -4303},
        CipherFailure{"EmptyCipherText", 0, 1, "0123456789", "", -4303},
        CipherFailure{"DesCipherTextNotWholeBlocks", 1, 1, "12345678", "86d413d5a6ad7cfbcc01", -4303},
        CipherFailure{"UnknownOperation", 0, 2, "0123456789", "00", -4300},
        CipherFailure{"UnknownAlgorithm", 7, 0, "0123456789", "00", -4300}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CryptorToolsText, AesStringFormsUseBase64AndUtf8) {
    const std::string iv = "fedcba9876543210";
    const auto cipher = CryptorTools::AESEncryptString("你好", "0123456789", bytesOf(iv));
    // The two characters take 6 bytes in UTF-8 and are padded to one block of 16, which Base64
    // writes as 24 characters ending in "==".
    EXPECT_EQ(cipher, "EAVbbg6M4Txb+Gx774+iIA==");
    EXPECT_EQ(CryptorTools::AESDecryptString("EAVbbg6M4Txb+Gx774+iIA==", "0123456789", bytesOf(iv)), "你好");

    const auto des = CryptorTools::DESEncryptString("hello, zova", "12345678", bytesOf(std::string_view("abcdefgh")));
    ASSERT_TRUE(des.has_value());
    EXPECT_EQ(CryptorTools::DESDecryptString(*des, "12345678", bytesOf(std::string_view("abcdefgh"))), "hello, zova");
}

TEST(CryptorToolsText, DecryptStringRefusesLooseBase64AndNonUtf8) {
    const std::string iv = "fedcba9876543210";
    LogCapture log;
    // The same cipher text as above with a line break, a blank and without its padding.
    for (const char* loose : {"EAVbbg6M4Txb+Gx7\n74+iIA==", "EAVbbg6M4Txb+Gx7 74+iIA==", "EAVbbg6M4Txb+Gx774+iIA"}) {
        EXPECT_FALSE(CryptorTools::AESDecryptString(loose, "0123456789", bytesOf(iv)).has_value()) << loose;
    }
    // 0xFF and 0xFE never occur in UTF-8. The data form encrypts them without complaint, so the
    // refusal below comes from the text check after a successful decryption.
    const Bytes notUtf8 = {0xFF, 0xFE, 0x41};
    const auto cipher = CryptorTools::AESEncryptData(notUtf8, "0123456789", bytesOf(iv));
    ASSERT_TRUE(cipher.has_value());
    EXPECT_FALSE(
        CryptorTools::AESDecryptString(ByteCoding::base64Encode(*cipher), "0123456789", bytesOf(iv)).has_value());
    // Covers the non-UTF-8 case too: there the cipher succeeds, and the failed text check writes
    // no status line.
    EXPECT_TRUE(log.lines().empty()) << "refused before the cipher ran";
}

struct Base64Case {
    std::string text;
    std::optional<std::string> decoded;
};

// Worked example: in "Zg==", Z is 25 (011001) and g is 32 (100000). The first 8 of these 12 bits
// are 01100110, the letter f, and the remaining 4 are zero.
TEST(CryptorToolsText, Base64DecodingIsStrict) {
    const std::vector<Base64Case> cases = {
        {"", ""},
        {"Zg==", "f"},
        {"Zm8=", "fo"},
        {"Zm9v", "foo"},
        {"+/+/", "\xfb\xff\xbf"},
        {"Zg=", std::nullopt},       // length not a multiple of 4
        {"Zm9v\n", std::nullopt},    // line break
        {"Zm9v\r\nZm9v", std::nullopt},
        {"Zm 9v", std::nullopt},     // blank
        {"Z=g=", std::nullopt},      // padding inside
        {"Zg==Zg==", std::nullopt},  // padding not at the end
        {"Zm9v====", std::nullopt},  // more than two "="
        {"Zm9-", std::nullopt},      // URL-safe alphabet is not Base64
    };
    for (const auto& c : cases) {
        const auto decoded = ByteCoding::base64Decode(c.text);
        // Stops the test on a mismatch, because the comparison below reads c.decoded and needs
        // both sides to be present or absent together.
        ASSERT_EQ(decoded.has_value(), c.decoded.has_value()) << c.text;
        if (decoded) {
            EXPECT_EQ(ByteCoding::textOf(*decoded), *c.decoded) << c.text;
            // Encoding again must give the same text, padding included, so each accepted text here
            // is also the form that the encoder writes.
            EXPECT_EQ(ByteCoding::base64Encode(*decoded), c.text);
        }
    }
}

// RSA against key pairs that the tests make, loaded from the files the client reads.
class CryptorToolsRsa : public ::testing::TestWithParam<unsigned> {
protected:
    // Runs once per test and key size. Both keys go into the same tool, so one object can encrypt
    // and decrypt. A failed load ends the test before its body runs.
    void SetUp() override {
        const TestKeys& keys = TestKeys::rsa(GetParam());
        TestKeys::writeFile(certificatePath(), keys.certificateDer());
        TestKeys::writeFile(archivePath(), keys.pkcs12("s3cret"));
        ASSERT_TRUE(tool_.loadPublicKeyWithFilePath(certificatePath()));
        ASSERT_TRUE(tool_.loadPrivateKey(archivePath(), "s3cret"));
    }

    // The round trips rely on this returning the same key pair that SetUp wrote to the files; a
    // fresh pair on each call would not fit the loaded keys.
    const TestKeys& keys() const { return TestKeys::rsa(GetParam()); }
    // Converts the key size from bits to bytes: 1024 gives blocks of 128 bytes, 2048 gives blocks
    // of 256.
    std::size_t blockSize() const { return GetParam() / 8; }
    std::filesystem::path certificatePath() const { return folder_.path() / "post_public_key.der"; }
    std::filesystem::path archivePath() const { return folder_.path() / "private_key.p12"; }

    zova::test::TemporaryFolder folder_;
    CryptorTools tool_;
};

TEST_P(CryptorToolsRsa, RoundTripsWithTheKeyOwner) {
    // PKCS#1 v1.5 padding takes at least 11 bytes of the block, which leaves 117 bytes of text for
    // a 1024-bit key and 245 for a 2048-bit key.
    const std::string longest(blockSize() - 11, 'k');
    const auto cipher = tool_.RSAEncryptData(bytesOf(longest));
    ASSERT_TRUE(cipher.has_value());
    EXPECT_EQ(cipher->size(), blockSize());
    EXPECT_EQ(keys().decrypt(*cipher), bytes(longest)) << "the server opens the client's block";

    // The opposite direction: the key pair encrypts, and the tool opens the block with the private
    // key from the archive, first as raw bytes and then through Base64.
    const Bytes fromServer = keys().encrypt(bytesOf(std::string_view("aes-key-0123456")));
    EXPECT_EQ(tool_.RSADecryptData(fromServer), bytes("aes-key-0123456"));
    EXPECT_EQ(tool_.RSADecryptString(ByteCoding::base64Encode(fromServer)), "aes-key-0123456");

    const auto text = tool_.RSAEncryptString("密码 password");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(tool_.RSADecryptString(*text), "密码 password");
}

TEST_P(CryptorToolsRsa, EncryptionFailureIsVisible) {
    // One byte more than a block takes: a failure, never a text that could be sent as a password.
    EXPECT_FALSE(tool_.RSAEncryptData(Bytes(blockSize() - 10, 'k')).has_value());
    EXPECT_FALSE(tool_.RSAEncryptString(std::string(blockSize() - 10, 'k')).has_value());
    // A new tool holds no key, so even a text that would fit must fail.
    EXPECT_FALSE(CryptorTools().RSAEncryptString("password").has_value()) << "no key loaded";
}

// Two complete blocks are joined, and the result must be the first text alone. Input beyond the
// first block is ignored without an error, so success does not prove that all the input was used.
TEST_P(CryptorToolsRsa, DecryptionReadsTheFirstBlockOnly) {
    Bytes cipher = keys().encrypt(bytesOf(std::string_view("first")));
    const Bytes second = keys().encrypt(bytesOf(std::string_view("second")));
    cipher.insert(cipher.end(), second.begin(), second.end());
    EXPECT_EQ(tool_.RSADecryptData(cipher), bytes("first"));

    // Leaves 127 bytes with a 1024-bit key, or 255 with a 2048-bit key, so that not even the first
    // block is complete.
    cipher.resize(blockSize() - 1);
    EXPECT_FALSE(tool_.RSADecryptData(cipher).has_value()) << "shorter than one block";
    EXPECT_FALSE(CryptorTools().RSADecryptData(second).has_value()) << "no key loaded";
    EXPECT_FALSE(tool_.RSADecryptString("not base64!").has_value());
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is no continuation byte. The RSA step itself
    // succeeds, and only the conversion to text fails.
    EXPECT_FALSE(tool_.RSADecryptString(ByteCoding::base64Encode(keys().encrypt(Bytes{0xC3, 0x28}))).has_value())
        << "plain bytes that are not UTF-8";
}

INSTANTIATE_TEST_SUITE_P(Keys, CryptorToolsRsa, ::testing::Values(1024u, 2048u),
                         [](const auto& info) { return std::to_string(info.param) + "bit"; });

// Starts each test with an empty tool, unlike the fixture above, so a test decides for itself
// which files are loaded and in what order.
class CryptorToolsKeyFiles : public ::testing::Test {
protected:
    std::filesystem::path write(const char* name, const Bytes& content) const {
        const auto path = folder_.path() / name;
        TestKeys::writeFile(path, content);
        return path;
    }
    const TestKeys& keys_ = TestKeys::rsa(1024);
    zova::test::TemporaryFolder folder_;
    CryptorTools tool_;
};

TEST_F(CryptorToolsKeyFiles, ArchivesFromOlderToolsLoad) {
    const auto archive = write("legacy.p12", keys_.pkcs12("123456", TestKeys::Pkcs12Encryption::Legacy));
    ASSERT_TRUE(tool_.loadPrivateKey(archive, "123456"));
    // Loading alone could succeed with the wrong key. Opening a block made by the same key pair
    // proves that the right private key was read.
    EXPECT_EQ(tool_.RSADecryptData(keys_.encrypt(bytesOf(std::string_view("k")))), bytes("k"));
}

TEST_F(CryptorToolsKeyFiles, BadFilesLeaveNoKey) {
    const auto archive = write("private_key.p12", keys_.pkcs12("123456"));
    const auto certificate = write("post_public_key.der", keys_.certificateDer());
    const auto garbage = write("garbage", Bytes(64, 0x30));

    // The file is the same one that loads further down with the right pass phrase, so the pass
    // phrase alone causes this failure.
    EXPECT_FALSE(tool_.loadPrivateKey(archive, "654321")) << "wrong pass phrase";
    EXPECT_EQ(tool_.privateKeyRef(), nullptr);
    EXPECT_FALSE(tool_.loadPrivateKey(garbage, "123456"));
    EXPECT_FALSE(tool_.loadPrivateKey(certificate, "123456")) << "a certificate is no archive";
    EXPECT_FALSE(tool_.loadPublicKeyWithFilePath(garbage));
    EXPECT_FALSE(tool_.loadPublicKeyWithFilePath(folder_.path() / "missing.der"));
    EXPECT_EQ(tool_.publicKeyRef(), nullptr);

    // A later load replaces the key a tool held, a failing one included.
    ASSERT_TRUE(tool_.loadPrivateKey(archive, "123456"));
    ASSERT_TRUE(tool_.loadPublicKeyWithFilePath(certificate));
    // Both keys are held at this point. Callers cannot count on the old key after a failed load:
    // the reference is null until another load succeeds.
    EXPECT_FALSE(tool_.loadPrivateKey(folder_.path() / "missing.p12", "123456"));
    EXPECT_FALSE(tool_.loadPublicKeyWithFilePath(folder_.path() / "missing.der"));
    EXPECT_EQ(tool_.privateKeyRef(), nullptr);
    EXPECT_EQ(tool_.publicKeyRef(), nullptr);
}

}  // namespace
