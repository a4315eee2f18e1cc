/*
 * Checks how ZVNetwork builds request tokens and the device identifier, by reading a token back
 * with the sandbox verifier as a server would. The fixture starts a test runtime with fixed
 * settings, then resets ZVNetwork, whose identifier and device string provider would otherwise
 * carry over between tests. Tests change the clock, the provider or the keychain first and ask for
 * a token or identifier afterwards, because the identifier is kept after its first use.
 */
#include "foundation/network/ZVNetwork.h"
#include "sandbox/RequestTokenVerifier.h"
#include "sandbox/SandboxCrypto.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using kit::Json;

constexpr const char* kAddress = "http://127.0.0.1:18080/api/phone/login/ios";

class ZVNetworkTokenTest : public ::testing::Test {
protected:
    ZVNetworkTokenTest()
        : env_(Json{{"token", {{"productWord", "zovas"}, {"keyText", "K3yT3xtK3yT3xt"}}},
                    {"app", {{"build", "100"}}},
                    {"device", {{"machine", "iPhone7,2"}}}}) {
        ZVNetwork::resetForTests();
    }
    // The body runs before env_ is destroyed, so the reset happens while the runtime still exists.
    ~ZVNetworkTokenTest() override { ZVNetwork::resetForTests(); }

    // The token's fields as the server reads them, when the sign matches the address.
    static std::optional<sandbox::RequestTokenVerifier::Token> serverReading(const std::string& address,
                                                                             const std::string& token) {
        // Both texts must equal productWord and keyText in the constructor's settings, or no token
        // would verify and the negative tests would pass for the wrong reason.
        return sandbox::RequestTokenVerifier("zovas", "K3yT3xtK3yT3xt").verify(address, token);
    }

    kit::Keychain& keychain() { return env_.runtime().keychain(); }

    zova::test::TestRuntime env_;
};

TEST_F(ZVNetworkTokenTest, TheTokenCarriesTheSignTheDeviceTheTimeAndTheBuild) {
    const auto token = serverReading(kAddress, ZVNetwork::getToken(kAddress));
    ASSERT_TRUE(token);
    EXPECT_EQ(token->deviceId, env_.runtime().device().identifierForVendor());
    EXPECT_EQ(token->seconds, static_cast<std::int64_t>(kit::ManualClock::kDefaultStart));
    EXPECT_EQ(token->deviceModel, "iPhone7-2");  // no model table handed in: the identifier, "," as "-"
    EXPECT_EQ(token->build, "100");

    // Decoding the base64 directly also checks the tail of the raw text, where ios closes the
    // comma-separated list after model and build.
    const auto plain = sandbox::SandboxCrypto::base64Decode(ZVNetwork::getToken(kAddress));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->ends_with(",iPhone7-2,100,ios"));
}

TEST_F(ZVNetworkTokenTest, TheTimeIsWholeSecondsTruncated) {
    // Rounding to the nearest second would give 1767225601 here, so .99 tells truncation from
    // rounding.
    env_.clock().setSecondsSince1970(1767225600.99);
    const auto token = serverReading(kAddress, ZVNetwork::getToken(kAddress));
    ASSERT_TRUE(token);
    EXPECT_EQ(token->seconds, 1767225600);
}

TEST_F(ZVNetworkTokenTest, TheDeviceModelComesFromTheProviderWhenOneIsSet) {
    ZVNetwork::setDeviceStringProvider([] { return std::string("iPhone 6"); });
    const auto token = serverReading(kAddress, ZVNetwork::getToken(kAddress));
    ASSERT_TRUE(token);
    EXPECT_EQ(token->deviceModel, "iPhone 6");
}

TEST_F(ZVNetworkTokenTest, TheSignCoversTheAddressOnly) {
    // One address gains a query and the other changes only its scheme; both must fail against a
    // token signed for kAddress.
    EXPECT_FALSE(serverReading(std::string(kAddress) + "?a=1", ZVNetwork::getToken(kAddress)));
    EXPECT_FALSE(serverReading("https://127.0.0.1:18080/api/phone/login/ios", ZVNetwork::getToken(kAddress)));
}

TEST_F(ZVNetworkTokenTest, AFoldedSchemeIsRepairedBeforeSigning) {
    const std::string sent = ZVNetwork::appToken("http:/127.0.0.1:18080/api/phone/login/ios");
    ASSERT_TRUE(sent.starts_with(std::string(kAddress) + "?token="));
    // The 7 skips the characters of "?token=", leaving the bare token.
    const std::string token = sent.substr(std::string(kAddress).size() + 7);
    EXPECT_EQ(token, ZVNetwork::getToken(kAddress));  // as it stands: "+", "/" and "=" unescaped
    EXPECT_TRUE(serverReading(kAddress, token));

    // A single slash after a colon further along the path is not a folded scheme and has to stay
    // as it is.
    const std::string intact = "https://h/api/phone/a:/b";
    EXPECT_TRUE(ZVNetwork::appToken(intact).starts_with(intact + "?token="));
}

TEST_F(ZVNetworkTokenTest, TheDeviceIdentifierIsStoredOnceAndKeptForTheProcess) {
    const std::string first = ZVNetwork::getUUID();
    EXPECT_EQ(first, env_.runtime().device().identifierForVendor());
    EXPECT_EQ(keychain().genericPassword("UUID", "UUID"), first);

    // Changing the stored value shows that the second call answers from memory and does not read
    // the keychain again.
    keychain().setGenericPassword("UUID", "UUID", "CHANGED-BEHIND-ITS-BACK");
    EXPECT_EQ(ZVNetwork::getUUID(), first);
}

TEST_F(ZVNetworkTokenTest, AnIdentifierAlreadyInTheKeychainWins) {
    // This must come before the first getUUID call, which settles the identifier.
    keychain().setGenericPassword("UUID", "UUID", "KEPT-FROM-AN-EARLIER-INSTALL");
    EXPECT_EQ(ZVNetwork::getUUID(), "KEPT-FROM-AN-EARLIER-INSTALL");
}

using ZVNetworkConcurrencyTest = ZVNetworkTokenTest;

TEST_F(ZVNetworkConcurrencyTest, FirstUseFromManyThreadsGivesEveryoneTheSameIdentifier) {
    std::vector<std::string> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // The vector already has its full size, so each thread writes its own element without a
        // lock; i is captured by value because the loop goes on changing it.
        threads.emplace_back([&, i] { seen[i] = ZVNetwork::getUUID(); });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& id : seen) EXPECT_EQ(id, env_.runtime().device().identifierForVendor());
}

}  // namespace
