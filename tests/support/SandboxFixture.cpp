#include "tests/support/SandboxFixture.h"

#include "platform/core/Files.h"
#include "sandbox/KeyMaterial.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zova::test {

const std::filesystem::path& SandboxFixture::stateFolder() {
    // Key pairs take a while to make, longer still under the sanitizers, and every test runs in a
    // process of its own: one set is made per build folder and shared. The lock keeps two test
    // processes from making it at the same time; once complete it is only read.
    static const std::filesystem::path state = [] {
        const std::filesystem::path folder = ZOVA_TEST_SANDBOX_STATE;
        kit::Files::createDirectories(folder.parent_path());
        const int lock = ::open((folder.string() + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
        if (lock >= 0) ::flock(lock, LOCK_EX);
        std::string error;
        if (!sandbox::KeyMaterial::loadOrCreate(folder, error)) ADD_FAILURE() << error;
        if (lock >= 0) ::close(lock);  // releases the lock
        return folder;
    }();
    return state;
}

SandboxFixture::SandboxFixture() : SandboxFixture(Options{}) {}

SandboxFixture::SandboxFixture(Options options) {
    sandbox::SandboxServer::Options serverOptions;
    serverOptions.stateFolder = stateFolder();
    serverOptions.clientMaxReplyBytes = options.clientMaxReplyBytes;
    serverOptions.slowReplyDelay = options.slowReplyDelay;
    serverOptions.versionReply = options.versionReply;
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
