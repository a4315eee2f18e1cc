#include "foundation/network/ZVCryptor.h"

#include <memory>
#include <mutex>

namespace {

struct SharedTools {
    std::mutex mutex;
    ZVCryptor::Configuration configuration;
    std::unique_ptr<CryptorTools> publicTool;
    std::unique_ptr<CryptorTools> privateTool;
};

SharedTools& sharedTools() {
    static SharedTools tools;
    return tools;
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
        tools.publicTool = std::make_unique<CryptorTools>();
        tools.publicTool->loadPublicKeyWithFilePath(tools.configuration.publicKeyPath);
    }
    return *tools.publicTool;
}

const CryptorTools& ZVCryptor::getRSAPrivateTool() {
    auto& tools = sharedTools();
    const std::lock_guard lock(tools.mutex);
    if (!tools.privateTool) {
        tools.privateTool = std::make_unique<CryptorTools>();
        tools.privateTool->loadPrivateKey(tools.configuration.privateKeyPath,
                                          tools.configuration.privateKeyPassword);
    }
    return *tools.privateTool;
}

void ZVCryptor::resetForTests() {
    auto& tools = sharedTools();
    const std::lock_guard lock(tools.mutex);
    tools.publicTool.reset();
    tools.privateTool.reset();
    tools.configuration = {};
}
