/*
 * Creates the two RSA tools on demand and keeps them, with their key sources, in one process-wide
 * record behind one mutex. A getter takes the lock, creates its tool if there is none, loads the
 * key from what sources() names and returns a reference. Later calls get the same tool without
 * reading the sources again.
 */
#include "foundation/network/ZVCryptor.h"

#include "platform/core/Runtime.h"

#include <memory>
#include <mutex>
#include <optional>

namespace {

struct SharedTools {
    std::mutex mutex;
    std::optional<ZVCryptor::Configuration> configuration;
    std::unique_ptr<CryptorTools> publicTool;
    std::unique_ptr<CryptorTools> privateTool;
};

SharedTools& sharedTools() {
    // A local static is built on first use, and C++ makes that safe when several threads arrive
    // together.
    static SharedTools tools;
    return tools;
}

// The configured sources, else the runtime's bundle resources and pass phrase setting. Without
// either the paths stay empty and the tools load no key.
ZVCryptor::Configuration sources(const SharedTools& tools) {
    // A configuration replaces the runtime's sources as a whole: a field left empty in it is not
    // filled from the bundle. The caller holds the mutex.
    if (tools.configuration) return *tools.configuration;
    ZVCryptor::Configuration fromRuntime;
    if (!kit::Runtime::exists()) return fromRuntime;
    kit::Runtime& runtime = kit::Runtime::current();
    fromRuntime.publicKeyPath = runtime.bundle().pathForResource("post_public_key", "der").value_or("");
    fromRuntime.privateKeyPath = runtime.bundle().pathForResource("private_key", "p12").value_or("");
    fromRuntime.privateKeyPassword = runtime.settings().string("crypto.p12Passphrase").value_or("");
    return fromRuntime;
}

}  // namespace

void ZVCryptor::configure(Configuration configuration) {
    auto& tools = sharedTools();
    const std::lock_guard lock(tools.mutex);
    tools.configuration = std::move(configuration);
}

const CryptorTools& ZVCryptor::getRSAPublicTool() {
    auto& tools = sharedTools();
    const std::lock_guard lock(tools.mutex);
    if (!tools.publicTool) {
        // The tool is stored before its key is loaded, so later calls find it set and do not
        // repeat the load.
        tools.publicTool = std::make_unique<CryptorTools>();
        tools.publicTool->loadPublicKeyWithFilePath(sources(tools).publicKeyPath);
    }
    return *tools.publicTool;
}

const CryptorTools& ZVCryptor::getRSAPrivateTool() {
    auto& tools = sharedTools();
    const std::lock_guard lock(tools.mutex);
    if (!tools.privateTool) {
        tools.privateTool = std::make_unique<CryptorTools>();
        const ZVCryptor::Configuration source = sources(tools);
        tools.privateTool->loadPrivateKey(source.privateKeyPath, source.privateKeyPassword);
    }
    // The reference is used after the lock is released; it stays valid because only
    // resetForTests() destroys a tool.
    return *tools.privateTool;
}

void ZVCryptor::resetForTests() {
    auto& tools = sharedTools();
    const std::lock_guard lock(tools.mutex);
    tools.publicTool.reset();
    tools.privateTool.reset();
    tools.configuration.reset();
}
