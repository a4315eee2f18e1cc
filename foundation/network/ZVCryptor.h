#pragma once

#include "foundation/network/CryptorTools.h"

#include <filesystem>
#include <string>

// The two process-wide RSA tools: the public tool encrypts the sign-in password, the private tool
// opens the AES key of every reply. Each is created and its key loaded on first use, once per
// process; a tool whose key failed to load stays as it is (its operations then give nothing).
class ZVCryptor {
public:
    struct Configuration {
        std::filesystem::path publicKeyPath;   // "post_public_key": X.509 certificate, DER
        std::filesystem::path privateKeyPath;  // "private_key": PKCS#12 file
        std::string privateKeyPassword;        // its pass phrase; a secret, never logged
    };

    // Sets where the keys come from. Call it at start-up, before the first use of a tool; a tool
    // already created keeps the key it loaded.
    static void configure(Configuration configuration);

    static const CryptorTools& getRSAPublicTool();
    static const CryptorTools& getRSAPrivateTool();

    // Drops both tools and the configuration. References handed out before become invalid.
    static void resetForTests();
};
