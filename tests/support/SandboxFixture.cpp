#include "tests/support/SandboxFixture.h"

namespace zova::test {

const std::filesystem::path& SandboxFixture::stateFolder() {
    // Key pairs take a while to make (longer still under the sanitizers): one set per program.
    static const TemporaryFolder folder;
    static const std::filesystem::path state = folder.path() / "sandbox-state";
    return state;
}

SandboxFixture::SandboxFixture() : SandboxFixture(Options{}) {}

SandboxFixture::SandboxFixture(Options options) {
    sandbox::SandboxServer::Options serverOptions;
    serverOptions.stateFolder = stateFolder();
    serverOptions.clientMaxReplyBytes = options.clientMaxReplyBytes;
    serverOptions.slowReplyDelay = options.slowReplyDelay;
    server_ = std::make_unique<sandbox::SandboxServer>(std::move(serverOptions));
    if (options.routes) options.routes(*server_);
    std::string error;
    if (!server_->start(error)) {
        ADD_FAILURE() << error;
        std::abort();
    }
    settings_ = server_->clientSettings();
    settings_.merge_patch(options.settingsPatch);
    env_ = std::make_unique<TestRuntime>(settings_);
    session_ = std::make_unique<kit::URLSession>(
        env_->loop(), kit::URLSession::Configuration::fromSettings(env_->runtime().settings()));
}

SandboxFixture::~SandboxFixture() {
    // The session posts to the runtime's loop and must go first; the server outlives both.
    session_.reset();
    env_.reset();
    server_->stop();
}

}  // namespace zova::test
