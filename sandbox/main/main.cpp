// zova-sandbox: the local stand-in for the operator's servers, for the demo and manual trials.
//
//   zova-sandbox --data-dir DIR [--write-settings FILE] [--http-port N] [--https-port N] [--fault MODE]
//                [--version-reply NAME]
//   zova-sandbox --help
//
// Keys and secrets live in DIR (made on first start). With --write-settings the matching client
// settings are written to FILE once the server listens. With --fault every API reply carries that
// fault, so that a client can be tried against it by hand. Runs until SIGINT or SIGTERM.

#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "sandbox/Fault.h"
#include "sandbox/SandboxServer.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int kDefaultHttpPort = 18080;
constexpr int kDefaultHttpsPort = 18443;

struct Arguments {
    std::string dataDir;
    std::optional<std::string> settingsFile;
    int httpPort = kDefaultHttpPort;
    int httpsPort = kDefaultHttpsPort;
    std::optional<sandbox::Fault> fault;
    std::string versionReply;
    bool help = false;
};

void printUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: zova-sandbox --data-dir DIR [--write-settings FILE] [--http-port N] [--https-port N]\n"
                 "                    [--fault MODE] [--version-reply NAME]\n"
                 "       zova-sandbox --help\n"
                 "--version-reply NAME answers the version check with data/version-NAME.json:\n"
                 "  optional (a newer version), forced (a forced update), http (usehttps false)\n"
                 "--fault MODE makes every API reply faulty; MODE is one of:\n");
    for (const auto name : sandbox::faultNames()) std::fprintf(out, "  %.*s\n", static_cast<int>(name.size()), name.data());
}

std::optional<int> portNumber(std::string_view text) {
    if (!kit::fullMatch(text, "[0-9]{1,5}")) return std::nullopt;
    const int port = kit::intValue(text);
    if (port > 65535) return std::nullopt;
    return port;
}

std::optional<Arguments> parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            arguments.help = true;
            return arguments;
        }
        if (i + 1 >= argc) return std::nullopt;
        const std::string_view value = argv[++i];
        if (flag == "--data-dir") {
            arguments.dataDir = value;
        } else if (flag == "--write-settings") {
            arguments.settingsFile = std::string(value);
        } else if (flag == "--http-port" || flag == "--https-port") {
            const auto port = portNumber(value);
            if (!port) return std::nullopt;
            (flag == "--http-port" ? arguments.httpPort : arguments.httpsPort) = *port;
        } else if (flag == "--version-reply") {
            arguments.versionReply = value;
        } else if (flag == "--fault") {
            arguments.fault = sandbox::faultNamed(value);
            if (!arguments.fault) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (arguments.dataDir.empty()) return std::nullopt;
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    const auto arguments = parse(argc, argv);
    if (arguments && arguments->help) {
        printUsage(stdout);
        return 0;
    }
    if (!arguments) {
        printUsage(stderr);
        return 2;
    }

    // Every thread inherits the blocked signals; the main thread alone waits for them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    sandbox::SandboxServer::Options options;
    options.stateFolder = arguments->dataDir;
    options.httpPort = arguments->httpPort;
    options.httpsPort = arguments->httpsPort;
    options.log = [](std::string_view line) { kit::Log::line(line); };
    options.fault = arguments->fault;
    options.versionReply = arguments->versionReply;
    sandbox::SandboxServer server(std::move(options));

    std::string error;
    if (!server.start(error)) {
        kit::Log::line(error);
        return 1;
    }
    if (arguments->settingsFile && !server.writeClientSettings(*arguments->settingsFile, error)) {
        kit::Log::line(error);
        return 1;
    }
    kit::Log::line(kit::format("sandbox: listening on %s and %s", server.httpBase().c_str(), server.httpsBase().c_str()));
    if (arguments->fault) {
        const auto name = sandbox::faultName(*arguments->fault);
        kit::Log::line(kit::format("sandbox: every API reply carries the fault %.*s", static_cast<int>(name.size()), name.data()));
    }

    int received = 0;
    sigwait(&signals, &received);
    kit::Log::line("sandbox: stopping");
    server.stop();
    return 0;
}
