/*
 * Checks how a request token is verified, along with the base64 and random-text helpers. A token
 * is the base64 text of six comma-separated fields: sign, device id, seconds, device model, build
 * and the word ios. The sign is the MD5 of the request address joined with a word and a key text,
 * so tokenOf and signOf together can build a valid token or one with a single flaw. The table of
 * cases runs through one parameterised test, and the tests after it look at the parsed fields and
 * the raw query.
 */
#include "sandbox/RequestTokenVerifier.h"
#include "sandbox/SandboxCrypto.h"

#include <gtest/gtest.h>

namespace {

using sandbox::RequestTokenVerifier;
using sandbox::SandboxCrypto;

constexpr const char* kAddress = "http://127.0.0.1:18080/api/phone/update/version/ios";

const RequestTokenVerifier& verifier() {
    // The word and key text have to agree with those in signOf, otherwise the valid token is
    // refused as well.
    static const RequestTokenVerifier shared("zovas", "K3yT3xt");
    return shared;
}

std::string tokenOf(const std::string& text) { return SandboxCrypto::base64Encode(text); }

std::string signOf(const std::string& address) {
    return SandboxCrypto::md5Hex(address + ",zovas,K3yT3xt");
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct TokenCase {
    const char* name;
    std::string token;
    bool accepted;
};

class RequestTokenVerifierTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(RequestTokenVerifierTest, AcceptsOnlyAWellFormedTokenSignedForTheAddress) {
    EXPECT_EQ(verifier().verify(kAddress, GetParam().token).has_value(), GetParam().accepted);
}

// The rows with fields differ from the valid one in a single point. The other address differs in
// its scheme alone, and the tampered sign keeps the 32 characters of an MD5 in hex, so length
// cannot give it away.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestTokenVerifierTest,
    ::testing::Values(
        TokenCase{"Valid", tokenOf(signOf(kAddress) + ",DEVICE-ID,1767225600,iPhone 6,100,ios"), true},
        TokenCase{"SignedForAnotherAddress",
                  tokenOf(signOf("https://127.0.0.1:18080/api/phone/update/version/ios") +
                          ",DEVICE-ID,1767225600,iPhone 6,100,ios"),
                  false},
        TokenCase{"SignedWithAQuery",
                  tokenOf(signOf(std::string(kAddress) + "?a=1") + ",DEVICE-ID,1767225600,iPhone 6,100,ios"), false},
        TokenCase{"TamperedSign", tokenOf(std::string(32, 'a') + ",DEVICE-ID,1767225600,iPhone 6,100,ios"), false},
        TokenCase{"FiveFields", tokenOf(signOf(kAddress) + ",DEVICE-ID,1767225600,iPhone 6,100"), false},
        TokenCase{"NotEndingInIos", tokenOf(signOf(kAddress) + ",DEVICE-ID,1767225600,iPhone 6,100,android"), false},
        TokenCase{"SecondsNotDigits", tokenOf(signOf(kAddress) + ",DEVICE-ID,soon,iPhone 6,100,ios"), false},
        TokenCase{"NoDeviceId", tokenOf(signOf(kAddress) + ",,1767225600,iPhone 6,100,ios"), false},
        TokenCase{"NotBase64", "not base64!", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RequestTokenVerifierFieldsTest, HandsBackTheTokensFields) {
    const auto token = verifier().verify(kAddress, tokenOf(signOf(kAddress) + ",DEVICE-ID,1767225600,iPhone 6,100,ios"));
    ASSERT_TRUE(token);
    EXPECT_EQ(token->deviceId, "DEVICE-ID");
    // The seconds come back as a number, which is why a token with a word in that place is
    // refused.
    EXPECT_EQ(token->seconds, 1767225600);
    EXPECT_EQ(token->deviceModel, "iPhone 6");
    EXPECT_EQ(token->build, "100");
}

TEST(RequestTokenVerifierFieldsTest, ReadsTheTokenFromTheRawQueryWithoutDecodingIt) {
    // The plus sign and the padding come through unchanged; form decoding would turn the plus into
    // a blank and spoil the base64.
    EXPECT_EQ(RequestTokenVerifier::tokenOfQuery("token=ab+c/d=="), "ab+c/d==");
    // The first parameter named token wins, and its percent escape is left as it is. Names are
    // compared whole, so mytoken and tokens do not count.
    EXPECT_EQ(RequestTokenVerifier::tokenOfQuery("a=1&token=x%2By&token=second"), "x%2By");
    EXPECT_EQ(RequestTokenVerifier::tokenOfQuery("mytoken=1&tokens=2"), std::nullopt);
    EXPECT_EQ(RequestTokenVerifier::tokenOfQuery(""), std::nullopt);
}

TEST(SandboxCryptoTest, Base64DecodingIsStrict) {
    EXPECT_EQ(SandboxCrypto::base64Decode("aGk="), "hi");
    EXPECT_EQ(SandboxCrypto::base64Decode(""), "");
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(SandboxCrypto::base64Decode(SandboxCrypto::base64Encode(std::string("\0\xff\x01", 3))),
              std::string("\0\xff\x01", 3));
    // Refused are absent, misplaced and surplus padding, a line break, a blank, and the characters
    // of the URL variant of base64.
    for (const char* bad : {"aGk", "aG=k", "a===", "aGk=\n", "aGk =", "a-_="}) {
        EXPECT_EQ(SandboxCrypto::base64Decode(bad), std::nullopt) << bad;
    }
}

TEST(SandboxCryptoTest, RandomTextUsesOnlyTheAlphabet) {
    // With 200 evenly drawn letters the chance that a or b does not occur is 2 * 2^-200, so the
    // two checks at the end do not fail by accident.
    const auto text = SandboxCrypto::randomText("ab", 200);
    EXPECT_EQ(text.size(), 200u);
    EXPECT_EQ(text.find_first_not_of("ab"), std::string::npos);
    EXPECT_NE(text.find('a'), std::string::npos);
    EXPECT_NE(text.find('b'), std::string::npos);
}

}  // namespace
