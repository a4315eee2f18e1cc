/*
 * Drives the contract pages and the payment pages by calling the services directly with hand-built
 * requests. tokenFor encrypts a JSON text under the key that the contract service publishes, and
 * the page tests pass the result as the token parameter and look at the status and HTML that come
 * back. The fixture gives each test a temporary folder with a service created in it, so a second
 * load from that folder shows whether the key was kept. The payment test stands alone and follows
 * the scan pages from the charge page to the success page.
 */
#include "sandbox/EContractService.h"
#include "sandbox/PaymentService.h"
#include "sandbox/SandboxCrypto.h"
#include "tests/support/TestRuntime.h"

#include <openssl/x509.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using sandbox::EContractService;
using sandbox::WebPageRequest;

// Hex of the cipher blocks of the text under the service's public key, a blank after every full
// block of 117 bytes, as the client writes a token.
std::string tokenFor(const EContractService& service, const std::string& plain) {
    // The published key is the hex text of a DER public key, so it has to be turned back into
    // bytes before OpenSSL can parse it.
    const std::string hex = service.publicKeyHex();
    std::string der;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) der += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
    // d2i_PUBKEY moves the pointer it is given, hence the separate cursor. The handle takes
    // ownership of the parsed key.
    const sandbox::KeyHandle key(d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der.size())));
    std::string token;
    // A 1024-bit key has 128-byte blocks and PKCS#1 v1.5 padding needs at least 11 of them, which
    // leaves 117 for text. An empty text gives an empty token.
    for (std::size_t at = 0; at < plain.size(); at += 117) {
        const std::string block = plain.substr(at, 117);
        const std::string cipher = sandbox::SandboxCrypto::rsaEncrypt(key.get(), block).value();
        for (const unsigned char byte : cipher) {
            static constexpr char kDigits[] = "0123456789abcdef";
            // High half first: the byte 0xa7 becomes "a7". The unsigned loop variable keeps both
            // indexes within 0 to 15.
            token += kDigits[byte >> 4];
            token += kDigits[byte & 0x0f];
        }
        // The blank follows full blocks only, so a text of exactly 117 bytes gives a token that
        // ends in a blank.
        if (block.size() == 117) token += ' ';
    }
    return token;
}

WebPageRequest pageRequest(std::multimap<std::string, std::string> parameters) {
    WebPageRequest request;
    request.parameters = std::move(parameters);
    return request;
}

class EContractServiceTest : public ::testing::Test {
protected:
    // EXPECT is used because the ASSERT macros contain a return statement that a constructor does
    // not allow.
    EContractServiceTest() {
        std::string error;
        service = EContractService::loadOrCreate(folder.path(), error);
        EXPECT_TRUE(service) << error;
    }

    // Declared before the service, so the folder exists when the service is loaded and is
    // destroyed after it.
    zova::test::TemporaryFolder folder;
    std::unique_ptr<EContractService> service;
};

TEST_F(EContractServiceTest, TheKeyIsA1024BitRsaKeyKeptAcrossStarts) {
    const std::string hex = service->publicKeyHex();
    // The 9f in the prefix below is the DER content length, 159; with the three header bytes that
    // makes 162 bytes, or 324 hex digits.
    EXPECT_EQ(hex.size(), 324u);
    EXPECT_EQ(hex.substr(0, 34), "30819f300d06092a864886f70d01010105");
    std::string error;
    // A token encrypted under the earlier key opens after a restart only if the same key is loaded
    // again.
    EXPECT_EQ(EContractService::loadOrCreate(folder.path(), error)->publicKeyHex(), hex);
    EXPECT_EQ(std::filesystem::status(folder.path() / EContractService::kKeyFile).permissions() &
                  std::filesystem::perms::others_all,
              std::filesystem::perms::none);
}

TEST_F(EContractServiceTest, PagesShowWhatTheTokenNamesAndLeadBack) {
    std::string longName(200, 'x');
    const std::string plain = R"({"entName":"<b>星辰&科技</b>)" + longName +
                              R"(","saleId":"20018832","systemFlag":"crm_e","userId":"30011","userName":"账户"})";
    const std::string token = tokenFor(*service, plain);
    // The text is 312 bytes of UTF-8, split 117 + 117 + 78, so there are two blanks. This makes
    // sure that the page has to join several blocks.
    ASSERT_EQ(std::count(token.begin(), token.end(), ' '), 2);

    const auto draft = service->draftPage(pageRequest({{"token", token}}));
    EXPECT_EQ(draft.status, 200);
    for (const char* shown : {"20018832", "30011", "账户", "&lt;b&gt;星辰&amp;科技&lt;/b&gt;", "href=\"native://back\""}) {
        EXPECT_NE(draft.body.find(shown), std::string::npos) << shown;
    }
    // Finding the escaped name is not enough, because the raw markup could still appear elsewhere
    // on the page.
    EXPECT_EQ(draft.body.find("<b>星辰"), std::string::npos);

    const auto mine = service->minePage(pageRequest({{"token", tokenFor(*service, R"({"saleId":"20018832","systemFlag":"crm_e"})")}}));
    EXPECT_EQ(mine.status, 200);
    EXPECT_NE(mine.body.find("20018832"), std::string::npos);
    EXPECT_NE(mine.body.find("href=\"native://back\""), std::string::npos);
}

TEST_F(EContractServiceTest, ABadTokenGetsAnErrorPageThatLeadsBack) {
    const std::string good = tokenFor(*service, R"({"saleId":"20018832","systemFlag":"crm_e"})");
    // The good token holds 42 bytes of text, so it is one block of 256 hex digits; cutting two
    // digits leaves 127 bytes. The byte replacement looks at the digit it overwrites, so the new
    // text is sure to differ.
    const std::string cases[] = {
        "",
        "zz",
        good.substr(0, good.size() - 2),                          // a block cut short
        good + " ",                                               // a blank after the last block ends it
        std::string(good).replace(10, 2, good[10] == '0' ? "11" : "00"),  // a changed cipher byte
        tokenFor(*service, R"({"saleId":"20018832","systemFlag":"other"})"),
        tokenFor(*service, R"({"saleId":"","systemFlag":"crm_e"})"),
        tokenFor(*service, "not json"),
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // Index 3 is the entry with the trailing blank, the single one that opens. Inserting or
        // moving entries means changing this number.
        const bool opens = i == 3;
        EXPECT_EQ(service->openToken(cases[i]).has_value(), opens);
        for (const auto& page : {service->draftPage(pageRequest({{"token", cases[i]}})), service->minePage(pageRequest({{"token", cases[i]}}))}) {
            EXPECT_EQ(page.status, opens ? 200 : 403);
            EXPECT_NE(page.body.find("href=\"native://back\""), std::string::npos);
        }
    }
    // A request without a token parameter is refused like one with an unusable token.
    EXPECT_EQ(service->minePage(pageRequest({})).status, 403);
}

TEST(PaymentServicePages, TheScanPageLeadsToSuccessOnlyWithTheSalespersonsPaymentData) {
    const sandbox::PaymentService payment(nullptr, [] { return std::string("https://pay.example/"); });
    const std::string data = payment.bspData("20018832");
    // A bare plus in a form-encoded query decodes to a blank, so this value arrives intact only if
    // the sender percent-encodes it.
    EXPECT_NE(data.find('+'), std::string::npos);
    EXPECT_EQ(data, payment.bspData("20018832"));
    // The refusal further down rests on this: data made for one salesperson must not match
    // another's.
    EXPECT_NE(data, payment.bspData("20024517"));

    // The first capture chooses the page, standing in for the last part of the path that the
    // router would match.
    const auto page = [&](const char* which, std::multimap<std::string, std::string> parameters) {
        WebPageRequest request = pageRequest(std::move(parameters));
        request.captures = {which};
        return payment.page(request);
    };
    const auto first = page("charge", {{"bspId", "20018832"}});
    EXPECT_EQ(first.status, 200);
    // The ampersand is escaped because the link sits in an HTML attribute. The order value is left
    // open.
    EXPECT_NE(first.body.find("href=\"offLineScanPay?bspId=20018832&amp;order="), std::string::npos);

    // Without payment data the page still shows, but it offers no link onwards; data of another
    // salesperson is refused outright.
    const auto without = page("offLineScanPay", {{"bspId", "20018832"}, {"order", "1"}});
    EXPECT_EQ(without.status, 200);
    EXPECT_EQ(without.body.find("wxOffLineScanSuccess"), std::string::npos);
    const auto wrong = page("offLineScanPay", {{"bspId", "20018832"}, {"order", "1"}, {"bspData", payment.bspData("20024517")}});
    EXPECT_EQ(wrong.status, 403);
    const auto right = page("offLineScanPay", {{"bspId", "20018832"}, {"order", "1"}, {"bspData", data}});
    EXPECT_EQ(right.status, 200);
    EXPECT_NE(right.body.find("href=\"wxOffLineScanSuccess?order=1\""), std::string::npos);

    EXPECT_EQ(page("wxOffLineScanSuccess", {{"order", "1"}}).status, 200);
    EXPECT_EQ(page("elsewhere", {}).status, 404);
}

}  // namespace
