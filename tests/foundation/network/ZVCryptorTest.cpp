/*
 * Tests the two shared RSA tools that ZVCryptor hands out, using a test key pair written to a
 * temporary folder. SetUp writes the certificate and the PKCS#12 file; a test then configures
 * ZVCryptor or starts a runtime, and only after that asks for a tool, because the first request
 * fixes the tool's keys. TearDown resets this process-wide state so that the next test starts
 * without tools. Results are checked against the key pair itself and not by letting one tool undo
 * the other.
 */
#include "foundation/network/ZVCryptor.h"

#include "tests/foundation/network/TestKeys.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

namespace {

using zova::test::TestKeys;

class ZVCryptorTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestKeys::writeFile(publicKeyPath_, keys_.certificateDer());
        TestKeys::writeFile(privateKeyPath_, keys_.pkcs12("a1b2c3"));
    }
    void TearDown() override { ZVCryptor::resetForTests(); }

    // Encrypts a known text with the test pair and lets the tool open its Base64 form; nullopt
    // means the tool has no usable private key.
    std::optional<std::string> openServerKey(const CryptorTools& tool) const {
        return tool.RSADecryptString(ByteCoding::base64Encode(keys_.encrypt(ByteCoding::bytesOf("reply-key"))));
    }

    const TestKeys& keys_ = TestKeys::rsa(1024);
    // The folder stands before the two paths because members are initialised in this order and
    // both paths are built from it.
    zova::test::TemporaryFolder folder_;
    std::filesystem::path publicKeyPath_ = folder_.path() / "post_public_key.der";
    std::filesystem::path privateKeyPath_ = folder_.path() / "private_key.p12";
};

TEST_F(ZVCryptorTest, ToolsAreMadeOnceAndKeepTheirKeys) {
    ZVCryptor::configure({publicKeyPath_, privateKeyPath_, "a1b2c3"});
    const CryptorTools& privateTool = ZVCryptor::getRSAPrivateTool();
    const CryptorTools& publicTool = ZVCryptor::getRSAPublicTool();
    EXPECT_EQ(openServerKey(privateTool), "reply-key");

    // The files are read once: later calls give the same tools, which work without the files.
    std::filesystem::remove(publicKeyPath_);
    std::filesystem::remove(privateKeyPath_);
    EXPECT_EQ(&ZVCryptor::getRSAPrivateTool(), &privateTool);
    EXPECT_EQ(&ZVCryptor::getRSAPublicTool(), &publicTool);
    EXPECT_EQ(openServerKey(ZVCryptor::getRSAPrivateTool()), "reply-key");
    const auto password = ZVCryptor::getRSAPublicTool().RSAEncryptData(ByteCoding::bytesOf("password"));
    ASSERT_TRUE(password.has_value());
    // The private half of the test pair opens the result, which shows that the public tool still
    // holds the certificate's key.
    EXPECT_EQ(ByteCoding::textOf(*keys_.decrypt(*password)), "password");
}

TEST_F(ZVCryptorTest, ToolWhoseKeyFailedStaysWithoutKey) {
    ZVCryptor::configure({publicKeyPath_, privateKeyPath_, "wrong!"});
    EXPECT_FALSE(openServerKey(ZVCryptor::getRSAPrivateTool()).has_value());

    // A configuration given after the tool exists does not reload it.
    ZVCryptor::configure({publicKeyPath_, privateKeyPath_, "a1b2c3"});
    EXPECT_FALSE(openServerKey(ZVCryptor::getRSAPrivateTool()).has_value());

    // The reset drops the tool without a key; after it the passphrase that had no effect above
    // loads the key.
    ZVCryptor::resetForTests();
    ZVCryptor::configure({publicKeyPath_, privateKeyPath_, "a1b2c3"});
    EXPECT_EQ(openServerKey(ZVCryptor::getRSAPrivateTool()), "reply-key");
}

TEST_F(ZVCryptorTest, KeysComeFromTheRuntimeBundleAndSettings) {
    zova::test::TestRuntime env(kit::Json{{"crypto",
                                           {{"postPublicKey", publicKeyPath_.string()},
                                            {"privateKey", privateKeyPath_.string()},
                                            {"p12Passphrase", "a1b2c3"}}}});
    EXPECT_EQ(openServerKey(ZVCryptor::getRSAPrivateTool()), "reply-key");
    EXPECT_TRUE(ZVCryptor::getRSAPublicTool().RSAEncryptString("password").has_value());
}

TEST_F(ZVCryptorTest, ToolsWithoutKeySourcesGiveNothing) {
    zova::test::TestRuntime env;  // no key files placed, none in the resources
    EXPECT_FALSE(ZVCryptor::getRSAPublicTool().RSAEncryptString("password").has_value());
    EXPECT_FALSE(openServerKey(ZVCryptor::getRSAPrivateTool()).has_value());
}

}  // namespace
