/*
 * Checks that the sandbox's keys and secrets are created, kept and read back, and that envelopes
 * sealed with them open on the client's side. Most tests share one set of material, made on first
 * use in a static temporary folder, and must leave it as it is; the test that deletes a file works
 * in a folder of its own. For the envelopes the tests play the client: they take the private key
 * from the PKCS#12 file, unwrap the AES key with RSA and decrypt the data with the shared IV.
 */
#include "sandbox/EnvelopeSealer.h"
#include "sandbox/KeyMaterial.h"
#include "sandbox/SandboxCrypto.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "tests/support/TestRuntime.h"

#include <openssl/pkcs12.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using sandbox::KeyMaterial;
using sandbox::KeyHandle;
using sandbox::SandboxCrypto;

// The client's reply key, read from the PKCS#12 file the way the client reads it.
KeyHandle replyPrivateKey(const KeyMaterial& keys) {
    // An absent file, an unreadable archive or a wrong passphrase gives a null handle instead of a
    // failure here, so callers have to check it.
    const auto der = kit::Files::read(keys.privateKeyFile());
    if (!der) return nullptr;
    const auto* cursor = reinterpret_cast<const unsigned char*>(der->data());
    sandbox::Pkcs12Handle archive(d2i_PKCS12(nullptr, &cursor, static_cast<long>(der->size())));
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    // The archive is tested first, so the parse does not run on a null handle. On success the
    // parse fills both pointers, and they then belong to this function.
    if (!archive || PKCS12_parse(archive.get(), keys.p12Passphrase().c_str(), &key, &certificate, nullptr) != 1) {
        return nullptr;
    }
    // The certificate is not needed, but it was handed over with the key and has to be released
    // here.
    X509_free(certificate);
    return KeyHandle(key);
}

class KeyMaterialTest : public ::testing::Test {
protected:
    static const KeyMaterial& keys() {
        // Constructed before the material and therefore destroyed after it, so the files last as
        // long as the keys that refer to them.
        static const zova::test::TemporaryFolder folder;
        static const auto made = [] {
            std::string error;
            // The subfolder does not exist yet, so creating the material includes creating its
            // folder.
            auto material = KeyMaterial::loadOrCreate(folder.path() / "state", error);
            EXPECT_TRUE(material) << error;
            return std::make_shared<KeyMaterial>(std::move(*material));
        }();
        return *made;
    }
};

TEST_F(KeyMaterialTest, SecretsHaveTheShapesTheClientExpects) {
    EXPECT_TRUE(kit::fullMatch(keys().tokenKeyText(), "[A-Za-z0-9]{64}"));
    EXPECT_TRUE(kit::fullMatch(keys().productWord(), "[a-z]{5}"));
    // CBC needs an IV of one AES block, which is 16 bytes.
    EXPECT_EQ(keys().replyIv().size(), 16u);
    EXPECT_FALSE(keys().p12Passphrase().empty());
}

TEST_F(KeyMaterialTest, ASecondStartReadsTheSameMaterialBack) {
    std::string error;
    const auto again = KeyMaterial::loadOrCreate(keys().folder(), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->tokenKeyText(), keys().tokenKeyText());
    EXPECT_EQ(again->replyIv(), keys().replyIv());
    // EVP_PKEY_eq returns 1 for equal keys, 0 for different ones and a negative number when it
    // cannot compare, so a plain truth test would accept an error.
    EXPECT_EQ(EVP_PKEY_eq(again->replyPublicKey(), keys().replyPublicKey()), 1);
}

TEST_F(KeyMaterialTest, SecretFilesAreReadableByTheOwnerOnly) {
    for (const char* name : {"secrets.json", "private_key.p12", "server-key.pem", "signin-key.pem", "sandbox-ca-key.pem"}) {
        struct stat info {};
        ASSERT_EQ(::stat((keys().folder() / name).c_str(), &info), 0) << name;
        // The mask drops the file-type bits of the mode. The comparison is exact: 0640 or 0400
        // would fail too.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
}

// One deleted certificate is enough to replace the whole set. The changed token key shows that
// files still present are not mixed with newly made ones.
TEST_F(KeyMaterialTest, IncompleteMaterialIsMadeAnewAsAWhole) {
    zova::test::TemporaryFolder folder;
    std::string error;
    const auto first = KeyMaterial::loadOrCreate(folder.path(), error);
    ASSERT_TRUE(first) << error;
    ASSERT_TRUE(kit::Files::remove(first->signInCertificateFile()));
    const auto second = KeyMaterial::loadOrCreate(folder.path(), error);
    ASSERT_TRUE(second) << error;
    EXPECT_NE(second->tokenKeyText(), first->tokenKeyText());
    EXPECT_TRUE(kit::Files::exists(second->signInCertificateFile()));
}

TEST_F(KeyMaterialTest, SealedEnvelopesOpenWithTheClientsKeyAndUseAFreshKeyEachTime) {
    const sandbox::EnvelopeSealer sealer(keys().replyPublicKey(), keys().replyIv());
    const kit::Json reply{{"ret", 0}, {"data", {{"version", "1.0.0"}}}};
    const auto first = sealer.seal(reply);
    const auto second = sealer.seal(reply);
    EXPECT_EQ(first["ret"], 0);
    EXPECT_NE(first["key"], second["key"]);

    const auto privateKey = replyPrivateKey(keys());
    ASSERT_TRUE(privateKey);
    // The envelope's key field is the base64 text of an RSA block that holds the 16 raw bytes of
    // the AES key.
    const auto wrapped = SandboxCrypto::base64Decode(first["key"].get<std::string>());
    ASSERT_TRUE(wrapped);
    const auto keyText = SandboxCrypto::rsaDecrypt(privateKey.get(), *wrapped);
    ASSERT_TRUE(keyText);
    EXPECT_EQ(keyText->size(), 16u);
    const auto cipher = SandboxCrypto::base64Decode(first["data"].get<std::string>());
    ASSERT_TRUE(cipher);
    // AES-128-CBC decryption, bare EVP.
    sandbox::CipherContextHandle context(EVP_CIPHER_CTX_new());
    ASSERT_EQ(EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr,
                                 reinterpret_cast<const unsigned char*>(keyText->data()),
                                 reinterpret_cast<const unsigned char*>(keys().replyIv().data())),
              1);
    // OpenSSL may write up to one block more than the input length during an update, hence the 16
    // extra bytes.
    std::string plain(cipher->size() + 16, '\0');
    int length = 0;
    int tail = 0;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    ASSERT_EQ(EVP_DecryptUpdate(context.get(), out, &length, reinterpret_cast<const unsigned char*>(cipher->data()),
                                static_cast<int>(cipher->size())),
              1);
    // The final call checks the padding and writes what is left after the bytes already produced,
    // so its output starts at length.
    ASSERT_EQ(EVP_DecryptFinal_ex(context.get(), out + length, &tail), 1);
    // Cuts off padding and spare room: a 20-byte text has 32 bytes of cipher and a 48-byte buffer,
    // and ends up as 20 bytes again.
    plain.resize(static_cast<std::size_t>(length + tail));
    EXPECT_EQ(kit::parseJson(plain), reply);
}

// The block has the full modulus length, so its size gives nothing away and the failure comes from
// the decryption itself.
TEST_F(KeyMaterialTest, AnUnopenableKeyIsOneFullBlock) {
    const sandbox::EnvelopeSealer sealer(keys().replyPublicKey(), keys().replyIv());
    const auto block = SandboxCrypto::base64Decode(sealer.unopenableKey());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->size(), SandboxCrypto::rsaBlockSize(keys().replyPublicKey()));
    EXPECT_FALSE(SandboxCrypto::rsaDecrypt(replyPrivateKey(keys()).get(), *block));
}

}  // namespace
