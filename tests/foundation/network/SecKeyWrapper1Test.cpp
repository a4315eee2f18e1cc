/*
 * Checks how a token is encrypted in RSA blocks, how the header around a public key is removed,
 * and that failures give an empty result. The layout test encrypts with the public key, splits the
 * text at the blanks, decrypts each block with the private key and compares the joined plaintext
 * with the input. The header test compares the stripped key with the PKCS#1 encoding that OpenSSL
 * writes for the same pair. Damaged, foreign and too small keys then cover the failures.
 */
#include "foundation/network/SecKeyWrapper1.h"

#include "foundation/network/NSString+MD5Addition.h"
#include "tests/foundation/network/TestKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = SecKeyWrapper1::Bytes;
using zova::test::TestKeys;

// Keeps empty parts: "ab cd " gives "ab", "cd" and "", which lets the layout test see a trailing
// blank. An empty text gives no parts at all, so an empty token counts as zero blocks.
std::vector<std::string> splitOnBlanks(const std::string& text) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    std::size_t start = 0;
    for (std::size_t blank; (blank = text.find(' ', start)) != std::string::npos; start = blank + 1) {
        parts.push_back(text.substr(start, blank - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

struct TokenLayout {
    std::size_t plainLength;
    // Counts the blocks that hold hex digits, without the empty part that follows a trailing
    // blank.
    std::size_t hexBlocks;
    bool endsWithBlank;
};

class SecKeyWrapper1Layout : public ::testing::TestWithParam<TokenLayout> {};

// The e-contract service splits the token at the blanks and opens each block with its key.
TEST_P(SecKeyWrapper1Layout, BlocksOf117BytesWithABlankAfterEachFullOne) {
    const TokenLayout& layout = GetParam();
    const TestKeys& keys = TestKeys::rsa(1024);
    std::string plain;
    // 117 leaves 13 when divided by 26, so the second block starts with 'n' and the first with
    // 'a'. Neighbouring blocks in the wrong order would fail the final comparison.
    for (std::size_t i = 0; i < layout.plainLength; ++i) plain += static_cast<char>('a' + i % 26);

    const std::string token = SecKeyWrapper1::encrypt(ByteCoding::bytesOf(plain), keys.subjectPublicKeyInfo());

    // The empty check must come first, since back() on an empty string is undefined and the
    // zero-length case gives an empty token.
    EXPECT_EQ(!token.empty() && token.back() == ' ', layout.endsWithBlank);
    std::vector<std::string> blocks = splitOnBlanks(token);
    if (layout.endsWithBlank) {
        ASSERT_EQ(blocks.back(), "");
        blocks.pop_back();
    }
    ASSERT_EQ(blocks.size(), layout.hexBlocks) << token;
    std::string opened;
    for (const auto& block : blocks) {
        // A 1024-bit key turns a block of any permitted length into 128 bytes, which are 256 hex
        // digits.
        ASSERT_EQ(block.size(), 256u);
        EXPECT_EQ(block.find_first_not_of("0123456789abcdef"), std::string::npos);
        const auto plainBlock = keys.decrypt(*MD5Addition::toBytesData(block));
        ASSERT_TRUE(plainBlock.has_value());
        opened += ByteCoding::textOf(*plainBlock);
    }
    EXPECT_EQ(opened, plain);
}

// PKCS#1 v1.5 padding takes at least 11 of the 128 bytes, which leaves 117 for text. The lengths
// sit around that limit: 117 fills one block and ends with a blank, 118 puts one byte into a
// second block, and 300 splits into 117, 117 and 66.
INSTANTIATE_TEST_SUITE_P(SecKeyWrapper1, SecKeyWrapper1Layout,
                         ::testing::Values(TokenLayout{0, 0, false}, TokenLayout{116, 1, false},
                                           TokenLayout{117, 1, true}, TokenLayout{118, 2, false},
                                           TokenLayout{234, 2, true}, TokenLayout{300, 3, false}),
                         [](const auto& info) { return std::to_string(info.param.plainLength) + "Bytes"; });

// SubjectPublicKeyInfo lengths: 94 bytes (short form), 162 (long form 0x81), 294 (long form 0x82).
class SecKeyWrapper1Strip : public ::testing::TestWithParam<unsigned> {};

TEST_P(SecKeyWrapper1Strip, GivesThePkcs1KeyInsideEveryLengthForm) {
    const TestKeys& keys = TestKeys::rsa(GetParam());
    const Bytes info = keys.subjectPublicKeyInfo();
    // The 94-byte form has a two-byte header and 92 bytes of content, which is 0x5C. Contents of
    // 159 and 290 bytes do not fit the short form, so this byte tells how many length bytes
    // follow.
    const std::uint8_t expectedLengthByte = GetParam() == 512 ? 0x5C : GetParam() == 1024 ? 0x81 : 0x82;
    ASSERT_EQ(info[1], expectedLengthByte);
    EXPECT_EQ(SecKeyWrapper1::stripPublicKeyHeader(info), keys.rsaPublicKey());
}

INSTANTIATE_TEST_SUITE_P(SecKeyWrapper1, SecKeyWrapper1Strip, ::testing::Values(512u, 1024u, 2048u),
                         [](const auto& info) { return std::to_string(info.param) + "bit"; });

TEST(SecKeyWrapper1, MalformedKeysGiveNothing) {
    const Bytes good = TestKeys::rsa(1024).subjectPublicKeyInfo();
    // Works on a copy, so the cases stay independent. The offsets fit the 1024-bit key only: 3
    // bytes of outer header, 15 of algorithm identifier, then the bit string with its tag at 18,
    // two length bytes and the count of unused bits at 21.
    auto changed = [&](std::size_t index, std::uint8_t value) {
        Bytes copy = good;
        copy[index] = value;
        return copy;
    };
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"not a sequence", changed(0, 0x31)},
        {"only the sequence header", Bytes(good.begin(), good.begin() + 3)},
        {"cut inside the algorithm", Bytes(good.begin(), good.begin() + 10)},
        {"another algorithm", changed(3 + 14, 0x05)},  // last OID byte: 1.2.840.113549.1.1.5
        {"no bit string", changed(3 + 15, 0x04)},
        {"unused bits", changed(3 + 15 + 3, 0x01)},
        {"cut after the bit string header", Bytes(good.begin(), good.begin() + 3 + 15 + 3)},
    };
    for (const auto& [name, key] : cases) {
        EXPECT_FALSE(SecKeyWrapper1::stripPublicKeyHeader(key).has_value()) << name;
        EXPECT_EQ(SecKeyWrapper1::encrypt(ByteCoding::bytesOf("token"), key), "") << name;
    }
}

TEST(SecKeyWrapper1, AnyFailureGivesTheEmptyText) {
    // An EC key's SubjectPublicKeyInfo is well formed but not rsaEncryption.
    const OpenSSLPtr::Key ec(EVP_EC_gen("P-256"));
    ASSERT_TRUE(ec);
    // With a null output the call only returns the length. The second call writes the bytes and
    // moves the pointer it is given, so it gets a separate cursor.
    Bytes ecInfo(static_cast<std::size_t>(i2d_PUBKEY(ec.get(), nullptr)));
    unsigned char* cursor = ecInfo.data();
    i2d_PUBKEY(ec.get(), &cursor);
    EXPECT_EQ(SecKeyWrapper1::encrypt(ByteCoding::bytesOf("token"), ecInfo), "");

    // A 512-bit key takes 53 bytes a block: a full block fails, and no partial token comes back.
    const Bytes small = TestKeys::rsa(512).subjectPublicKeyInfo();
    EXPECT_EQ(SecKeyWrapper1::encrypt(Bytes(118, 'x'), small), "");
    // 40 bytes fit into the 53 and make one block of 64 bytes, or 128 hex digits. No blank
    // follows, because the block is shorter than 117.
    EXPECT_EQ(SecKeyWrapper1::encrypt(Bytes(40, 'x'), small).size(), 128u) << "short texts still fit";
}

// Two digits for each byte keep the block length fixed; without the leading zero, 0x0a would
// shrink to one digit and shift all that follow.
TEST(SecKeyWrapper1, HexKeepsLeadingZeros) {
    EXPECT_EQ(SecKeyWrapper1::hexStringFromData(Bytes{0x00, 0x0a, 0xa0, 0xff}), "000aa0ff");
    EXPECT_EQ(SecKeyWrapper1::hexStringFromData(Bytes{}), "");
}

}  // namespace
