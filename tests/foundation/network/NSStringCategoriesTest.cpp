/*
 * Checks the helpers for digests, keyed digests, Base64, URL escaping and hex against fixed
 * answers. Cases that map one text to another are rows of a table: a row holds a function, its
 * input and the expected text, and one parameterised test runs it. The plain tests after it cover
 * results that may be absent, byte vectors and files. File digests are compared with the digests
 * of the same content held in memory, so they rest on the table's vectors.
 */
#include "foundation/network/NSString+Encrypto.h"
#include "foundation/network/NSString+Hash.h"
#include "foundation/network/NSString+MD5Addition.h"
#include "foundation/network/NSString+URL.h"

#include "tests/foundation/network/TestKeys.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace std::string_literals;

// The operation takes and returns std::string, so an input may hold zero bytes. A helper that
// needs a key or returns an optional is wrapped in a lambda. The name becomes part of the gtest
// name, so it has to be unique in the suite and free of blanks and punctuation.
struct TextVector {
    const char* name;
    std::function<std::string(const std::string&)> operation;
    std::string input;
    std::string expected;
};

class TextVectors : public ::testing::TestWithParam<TextVector> {};

TEST_P(TextVectors, GiveTheKnownResult) {
    const TextVector& v = GetParam();
    EXPECT_EQ(v.operation(v.input), v.expected);
}

// The message of the HMAC rows; the key is the text "Jefe" inside their lambdas.
const std::string kJefe = "what do ya want for nothing?";

// Digests from the published test vectors (FIPS 180, RFC 1321, RFC 2202, RFC 4231).
INSTANTIATE_TEST_SUITE_P(
    Categories, TextVectors,
    ::testing::Values(
        TextVector{"Md5OfNothing", Hash::md5String, "", "d41d8cd98f00b204e9800998ecf8427e"},
        TextVector{"Md5", Hash::md5String, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        TextVector{"Md5StopsAtZeroByte", Hash::md5String, "abc\0def"s, "900150983cd24fb0d6963f7d28e17f72"},
        TextVector{"Sha1", Hash::sha1String, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        TextVector{"Sha256", Hash::sha256String, "abc",
                   "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        TextVector{"Sha512", Hash::sha512String, "abc",
                   "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
                   "454d4423643ce80e2a9ac94fa54ca49f"},
        TextVector{"HmacMd5", [](const std::string& t) { return Hash::hmacMD5StringWithKey(t, "Jefe"); }, kJefe,
                   "750c783e6ab0b503eaa86e310a5db738"},
        TextVector{"HmacSha1", [](const std::string& t) { return Hash::hmacSHA1StringWithKey(t, "Jefe"); }, kJefe,
                   "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        TextVector{"HmacSha256", [](const std::string& t) { return Hash::hmacSHA256StringWithKey(t, "Jefe"); },
                   kJefe, "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        TextVector{"HmacSha512", [](const std::string& t) { return Hash::hmacSHA512StringWithKey(t, "Jefe"); },
                   kJefe,
                   "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fd"
                   "caeab1a34d4a6b4b636e070a38bce737"},
        TextVector{"HmacKeyStopsAtZeroByte",
                   [](const std::string& t) { return Hash::hmacSHA256StringWithKey(t, "Jefe\0junk"s); }, kJefe,
                   "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        TextVector{"Md5Double",
                   [](const std::string& t) {
                       // Hashes the hex text of the first digest, not its 16 raw bytes. The inner
                       // result can be dereferenced because "abc" is not empty; value() on the
                       // outer one throws if it is absent, which fails the test.
                       return MD5Addition::string02XFromMD5(*MD5Addition::string02XFromMD5(t)).value();
                   },
                   "abc", "ec0405c5aef93e771cd80e0db180b88b"},
        TextVector{"EncryptoSha1HashesEveryByte", Encrypto::sha1, "abc\0def"s,
                   "487b1975d97215516d7267dff3557c0676956056"},
        TextVector{"Base64", Encrypto::base64, "abc", "YWJj"},
        TextVector{"Base64NonAsciiBecomesQuestionMark", Encrypto::base64, "a\xc3\xa9z", "YT96"},
        TextVector{"Base64InvalidByteBecomesQuestionMark", Encrypto::base64, "a\xff", "YT8="},
        TextVector{"Sha1Base64", Encrypto::sha1_base64, "abc", "qZk+NkcGgWq6PiVxeFDCbJzQ2J0="},
        TextVector{"UrlEncodeBlankAndTilde", URL::urlEncodedString, "a b~c", "a+b~c"},
        TextVector{"UrlEncodeReserved", URL::urlEncodedString, "a+b&c=d/e%f?g", "a%2Bb%26c%3Dd%2Fe%25f%3Fg"},
        TextVector{"UrlEncodeUtf8Bytes", URL::urlEncodedString, "\xc3\xa9", "%C3%A9"},
        TextVector{"UrlEncodeLiteralPercent20", URL::urlEncodedString, "%20", "%2520"},
        TextVector{"HexOfBytes", [](const std::string& t) { return Hash::stringFromBytes(ByteCoding::bytesOf(t)); },
                   "\x00\x0a\xff"s, "000aff"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Categories, EmptyTextHasNoMd5AdditionForm) {
    // Empty text gives no value here, whereas Hash::md5String answers it with the digest of
    // nothing.
    EXPECT_FALSE(MD5Addition::string02XFromMD5("").has_value());
    EXPECT_EQ(ByteCoding::hexEncode(MD5Addition::stringFromMD5("abc")), "900150983cd24fb0d6963f7d28e17f72");
    // A cache file name: 32 lower-case hex digits, the same for the same address.
    const auto name = MD5Addition::string02XFromMD5(*MD5Addition::string02XFromMD5("http://h/api/phone/x/7/"));
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, *MD5Addition::string02XFromMD5(*MD5Addition::string02XFromMD5("http://h/api/phone/x/7/")));
    EXPECT_EQ(name->find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(name->size(), 32u);
}

TEST(Categories, HexTextToBytes) {
    struct Case {
        std::string text;
        std::optional<ByteCoding::Bytes> bytes;
    };
    // An empty Bytes means the text was accepted but held no digits; nullopt means it was refused.
    // "0a 1B" gives two bytes because the blank is dropped and both letter cases count as digits.
    const std::vector<Case> cases = {
        {"0a 1B", ByteCoding::Bytes{0x0A, 0x1B}},
        {"", ByteCoding::Bytes{}},
        {"  ", ByteCoding::Bytes{}},
        {"ff00Ff", ByteCoding::Bytes{0xFF, 0x00, 0xFF}},
        {"abc", std::nullopt},     // odd number of digits
        {"0a 1", std::nullopt},    // odd once the blank is gone
        {"0G", std::nullopt},      // a letter beyond F
        {"0x1B", std::nullopt},    // no prefix
        {"0a\t1b", std::nullopt},  // only blanks are dropped
    };
    for (const auto& c : cases) EXPECT_EQ(MD5Addition::toBytesData(c.text), c.bytes) << '"' << c.text << '"';
}

TEST(Categories, UrlDecoding) {
    // A plus sign stays a plus sign, so decoding does not undo the encoder's blank: "a b" is
    // encoded as "a+b" and decodes to "a+b". Lower-case escapes such as %2b are read too.
    EXPECT_EQ(URL::urlDecodedString("%C3%A9+x%2b"), "\xc3\xa9+x+");
    EXPECT_EQ(URL::urlDecodedString(""), "");
    EXPECT_FALSE(URL::urlDecodedString("%FF").has_value()) << "not UTF-8";
    EXPECT_FALSE(URL::urlDecodedString("abc%4").has_value()) << "cut escape";
    EXPECT_FALSE(URL::urlDecodedString("%zz").has_value());
}

TEST(Categories, FileDigestsReadTheWholeFile) {
    zova::test::TemporaryFolder folder;
    // Longer than two read pieces of 4096 bytes and not a multiple of them.
    std::string content;
    // Lines of 7, 8 and 9 bytes for i up to 999 make 8890 bytes, and 111 lines of 10 bytes bring
    // the text to exactly 10000. That is 2 * 4096 + 1808, so the last piece is a short one.
    for (int i = 0; content.size() < 10000; ++i) content += "line " + std::to_string(i) + "\n";
    const auto path = (folder.path() / "content").string();
    zova::test::TestKeys::writeFile(path, ByteCoding::bytesOf(content));

    // The content has no zero byte, so md5String, which stops at one, covers the same bytes as the
    // file digest.
    EXPECT_EQ(Hash::fileMD5Hash(path), Hash::md5String(content));
    EXPECT_EQ(Hash::fileSHA1Hash(path), Hash::sha1String(content));
    EXPECT_EQ(Hash::fileSHA256Hash(path), Hash::sha256String(content));
    EXPECT_EQ(Hash::fileSHA512Hash(path), Hash::sha512String(content));

    const auto empty = (folder.path() / "empty").string();
    zova::test::TestKeys::writeFile(empty, {});
    // An empty file can be read and gives the digest of nothing, unlike the missing file and the
    // folder below, which give no value.
    EXPECT_EQ(Hash::fileMD5Hash(empty), "d41d8cd98f00b204e9800998ecf8427e");

    EXPECT_FALSE(Hash::fileMD5Hash((folder.path() / "missing").string()).has_value());
    EXPECT_FALSE(Hash::fileSHA1Hash(folder.path().string()).has_value()) << "a folder cannot be read";
}

}  // namespace
