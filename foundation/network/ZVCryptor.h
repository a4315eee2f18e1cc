#pragma once

#include "foundation/network/CryptorTools.h"

#include <filesystem>
#include <string>

// The two process-wide RSA tools: the public tool encrypts the sign-in password, the private tool
// opens the AES key of every reply. Each is created and its key loaded on first use, once per
// process; a tool whose key failed to load stays as it is (its operations then give nothing).
//
// The keys come from the bundle resources "post_public_key.der" and "private_key.p12" of the
// current runtime and the pass phrase from its setting "crypto.p12Passphrase", unless configure()
// named other sources first.
class ZVCryptor {
public:
    struct Configuration {
        std::filesystem::path publicKeyPath;   // X.509 certificate, DER
        std::filesystem::path privateKeyPath;  // PKCS#12 file
        std::string privateKeyPassword;        // its pass phrase; a secret, never logged
    };

    // Sets where the keys come from, in place of the runtime's bundle and settings. Call it before
    // the first use of a tool; a tool already created keeps the key it loaded.
    static void configure(Configuration configuration);

    static const CryptorTools& getRSAPublicTool();
    static const CryptorTools& getRSAPrivateTool();

    // Drops both tools and any configuration. References handed out before become invalid.
    static void resetForTests();
};
