/*
 * Follows the contract token from its JSON text to the page that a screen opens. The plain text
 * loses its blanks, is encrypted in blocks with the service's public key and becomes the token
 * parameter of the page address; openedToken reverses this so the tests can compare the fields.
 * The first tests call ContractToken directly, the later ones push the draft and my-contracts
 * screens on a fake engine and read the address it was given. Fields must be set before a screen
 * is pushed, because the address is built while it appears.
 */
#include "crm/ContractToken.h"
#include "crm/ZVDraftContractViewController.h"
#include "crm/ZVMyContractViewController.h"
#include "platform/core/Settings.h"
#include "tests/crm/CrmWebFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zova::test::contractService;
using zova::test::CrmWebScreenTest;
using zova::test::openedToken;

// Counts occurrences that do not overlap, since each search resumes after the last match. The part
// must not be empty, or the search would never move on.
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

TEST(ContractTokenText, EveryBlankAndLineBreakGoesValuesIncluded) {
    const kit::Json object{{"entName", " 北京 星辰\t科技 "}, {"saleId", "1 2"}, {"note", "a\nb"}};
    // A line break inside a value is written as its escape, which stays.
    EXPECT_EQ(ContractToken::plainText(object), R"({"entName":"北京星辰\t科技","note":"a\nb","saleId":"12"})");
    // Text that is not UTF-8 does not lose the token.
    EXPECT_EQ(ContractToken::plainText(kit::Json{{"entName", std::string("a\xff")}}), "{\"entName\":\"a\xEF\xBF\xBD\"}");
}

// The my-contracts text is {"saleId":"…","systemFlag":"crm_e"}: 34 bytes and the id. Texts that
// fill whole 117-byte blocks end their token with a blank, which the address escapes.
TEST(ContractTokenAddress, BlocksAndTheirBlanksAreEscapedAndTheTokenOpens) {
    const kit::Settings settings(kit::Json{
        {"econtract", {{"base", "https://contracts.example/"}, {"publicKey", contractService().publicKeyHex()}}}});
    const struct {
        std::size_t plainBytes;
        std::size_t blanks;
        bool endsWithBlank;
    } cases[] = {{116, 0, false}, {117, 1, true}, {118, 1, false}, {234, 2, true}, {235, 2, false}};
    // The sizes sit on both sides of a block's edge: 117 bytes fill one block and leave a blank at
    // the end, while 118 bytes start a second block and the blank falls between the two.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plainBytes);
        // Digits are one byte each and have no escapes, so the id brings the text to exactly the
        // wanted size: 117 - 34 = 83 digits.
        const std::string saleId(c.plainBytes - 34, '7');
        const std::string plain = ContractToken::plainText({{"saleId", saleId}, {"systemFlag", "crm_e"}});
        ASSERT_EQ(plain.size(), c.plainBytes);
        const std::string address = ContractToken::pageAddress(settings, ZVMyContractViewController::kPagePath, plain);
        // The base in the settings ends with a slash and the address still has just one before the
        // path. The next test gives a base without it.
        const std::string prefix = "https://contracts.example/econtractmobile/contract/my/searchHYContractMobile?token=";
        ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
        EXPECT_EQ(address.find(' '), std::string::npos);
        EXPECT_EQ(countOf(address, "%20"), c.blanks);
        EXPECT_EQ(address.ends_with("%20"), c.endsWithBlank);
        // The division rounds up to whole blocks of 256 characters, and each escaped blank adds
        // three. For 118 bytes that is 234 / 117 = 2 blocks, so 2 × 256 + 3 = 515.
        EXPECT_EQ(address.size() - prefix.size(), (c.plainBytes + 116) / 117 * 256 + c.blanks * 3);
        const auto opened = openedToken(address);
        ASSERT_TRUE(opened);
        EXPECT_EQ((*opened)["saleId"], saleId);
    }
}

TEST(ContractTokenAddress, WithoutAUsableKeyThePageOpensWithAnEmptyToken) {
    // None of these texts gives a key. The address is built all the same, with nothing after the
    // token's equals sign.
    for (const char* key : {"", "30", "not hex", "300d06092a864886f70d0101050500"}) {
        SCOPED_TRACE(key);
        const kit::Settings settings(kit::Json{{"econtract", {{"base", "https://contracts.example"}, {"publicKey", key}}}});
        EXPECT_EQ(ContractToken::pageAddress(settings, "/p", "{}"), "https://contracts.example/p?token=");
    }
}

using ZVContractScreensTest = CrmWebScreenTest;

TEST_F(ZVContractScreensTest, TheDraftContractOpensWithTheSalespersonUserAndCustomerWithoutBlanks) {
    auto screen = std::make_shared<zova::test::OnFakeEngine<ZVDraftContractViewController>>(engine);
    // The blanks in the names are there to be removed; the expected fields below have none.
    screen->setUserId("30011");
    screen->setUserName("星辰 科技 的 账户");
    // Long enough for the token to span three cipher blocks.
    std::string company = "北京 星辰";
    // Without blanks the name has 12 + 20 × 6 + 12 = 144 bytes, more than one 117-byte block
    // before the other fields are added.
    for (int i = 0; i < 20; ++i) company += " 科技";
    screen->setCompanyName(company + " 有限公司");
    pushScreen(screen);

    ASSERT_EQ(engine->loaded().size(), 1u);
    const std::string& address = engine->loaded()[0];
    EXPECT_EQ(address.rfind(std::string(kHost) + ZVDraftContractViewController::kPagePath + "?token=", 0), 0u);
    // A blank follows each full block, so two of them mean two full blocks and a third that is not
    // full.
    EXPECT_EQ(countOf(address, "%20"), 2u);
    EXPECT_EQ(address.find(' '), std::string::npos);
    std::string entName = "北京星辰";
    for (int i = 0; i < 20; ++i) entName += "科技";
    EXPECT_EQ(openedToken(address), (kit::Json{{"saleId", kSaleId},
                                               {"systemFlag", "crm_e"},
                                               {"userId", "30011"},
                                               {"userName", "星辰科技的账户"},
                                               {"entName", entName + "有限公司"}}));

    EXPECT_EQ(screen->title(), "拟定合同");
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // With the navigation bar hidden, the page starts 20 points down instead of at the top edge as
    // on the payment screen.
    EXPECT_EQ(screen->webContainer()->frame().origin.y, 20);
}

TEST_F(ZVContractScreensTest, TheDraftContractMadeForAnOpportunityKeepsItsData) {
    const auto screen = ZVDraftContractViewController::make("30011", "账户", "星辰科技");
    EXPECT_EQ(screen->userId(), "30011");
    EXPECT_EQ(screen->userName(), "账户");
    EXPECT_EQ(screen->companyName(), "星辰科技");
    EXPECT_EQ(screen->className(), "ZVDraftContractViewController");
}

TEST_F(ZVContractScreensTest, MyContractsOpensWithTheSalespersonOnlyAndReportsItsPage) {
    auto screen = std::make_shared<zova::test::OnFakeEngine<ZVMyContractViewController>>(engine);
    std::vector<std::string> reported;
    // Set before the push, because the page is reported while the screen appears.
    screen->setPageReporter([&](const std::string& page) { reported.push_back(page); });
    pushScreen(screen);

    ASSERT_EQ(engine->loaded().size(), 1u);
    const std::string& address = engine->loaded()[0];
    EXPECT_EQ(address.rfind(std::string(kHost) + ZVMyContractViewController::kPagePath + "?token=", 0), 0u);
    EXPECT_EQ(openedToken(address), (kit::Json{{"saleId", kSaleId}, {"systemFlag", "crm_e"}}));
    EXPECT_EQ(reported, std::vector<std::string>{"page_view_contact"});
    EXPECT_EQ(screen->title(), "我的合同");
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(screen->webContainer()->frame().origin.y, 20);
}

TEST_F(ZVContractScreensTest, WithoutASignedInSalespersonTheTokenNamesNone) {
    ZVParamModel::sharedParamModel()->setUser(nullptr);
    auto screen = std::make_shared<ZVMyContractViewController>();
    // A missing user gives empty strings and not missing keys, so the token keeps the same fields.
    EXPECT_EQ(screen->p_getParamterJsonDate(), R"({"saleId":"","systemFlag":"crm_e"})");
    auto draft = std::make_shared<ZVDraftContractViewController>();
    EXPECT_EQ(draft->p_getContractCraftData(),
              R"({"entName":"","saleId":"","systemFlag":"crm_e","userId":"","userName":""})");
}

TEST_F(ZVContractScreensTest, TheBackLinkClosesBothScreensAndBringsTheBarBack) {
    // Both rounds share one navigation controller, so the second also relies on the first having
    // returned to the root with its bar shown.
    for (const bool draft : {true, false}) {
        SCOPED_TRACE(draft);
        std::shared_ptr<kit::ViewController> screen;
        if (draft) {
            screen = push<ZVDraftContractViewController>();
        } else {
            screen = push<ZVMyContractViewController>();
        }
        ASSERT_EQ(navigation->topViewController(), screen);
        ASSERT_TRUE(navigation->isNavigationBarHidden());
        engine->navigate("native://back", kit::WebNavigationType::LinkClicked);
        env_.runFor(1);
        EXPECT_EQ(navigation->topViewController(), root);
        EXPECT_FALSE(navigation->isNavigationBarHidden());
    }
}

}  // namespace
