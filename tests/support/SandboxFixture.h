#pragma once

#include "platform/net/URLSession.h"
#include "sandbox/SandboxServer.h"
#include "tests/support/TestRuntime.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace zova::test {

// The sandbox server running in-process on free loopback ports, a TestRuntime whose settings are
// the ones the sandbox writes for its client, and the URL session that the client code reaches
// as kit::URLSession::shared(). The key material is made once per build folder and shared.
//
//   SandboxFixture sandbox;                     // http and https, the version endpoint
//   sandbox.server().injectFault(Fault::SlowReply);
//   sandbox.env().runUntil([&] { return done; });
class SandboxFixture {
public:
    struct Options {
        // Registers extra endpoints before the server starts.
        std::function<void(sandbox::SandboxServer&)> routes;
        // Merged over the sandbox's client settings (JSON merge patch).
        kit::Json settingsPatch = kit::Json::object();
        std::size_t clientMaxReplyBytes = sandbox::SandboxServer::kDefaultClientMaxReplyBytes;
        std::chrono::milliseconds slowReplyDelay{5000};
        std::string versionReply;  // the version check's sample reply by name (VersionEndpoint)
    };

    SandboxFixture();
    explicit SandboxFixture(Options options);
    ~SandboxFixture();
    SandboxFixture(const SandboxFixture&) = delete;
    SandboxFixture& operator=(const SandboxFixture&) = delete;

    sandbox::SandboxServer& server() { return *server_; }
    const sandbox::SandboxServer& server() const { return *server_; }
    TestRuntime& env() { return *env_; }
    kit::URLSession& session() { return *session_; }
    const kit::Json& settings() const { return settings_; }

    // The folder of the shared key material (the server's state folder).
    static const std::filesystem::path& stateFolder();

private:
    std::unique_ptr<sandbox::SandboxServer> server_;
    kit::Json settings_;
    std::unique_ptr<TestRuntime> env_;
    std::unique_ptr<kit::URLSession> session_;
};

}  // namespace zova::test
