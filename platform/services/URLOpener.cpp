/*
 * Checks that an address is http or https with a host, then gives it to a launcher as the single
 * argument of a program. An address that canOpenURL() rejects does not reach the launcher. The
 * default launcher spawns a child process and leaves a detached thread to wait for it.
 */
#include "platform/services/URLOpener.h"

#include "platform/core/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <thread>

extern char** environ;

namespace kit {

namespace {

// Lowers the text but not the prefix, so the prefix must be given in lower case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

URLOpener::URLOpener() : launcher_(&URLOpener::spawnDetached) {}

URLOpener::URLOpener(Launcher launcher) : launcher_(std::move(launcher)) {}

bool URLOpener::canOpenURL(std::string_view url) {
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        // Rejects the ASCII control characters, space and delete. Bytes from 0x80 up pass, so
        // UTF-8 text is not refused here.
        if (byte <= 0x20 || byte == 0x7F) {
            return false;
        }
    }
    std::string_view rest;
    if (startsWithIgnoringCase(url, "https://")) {
        rest = url.substr(8);
    } else if (startsWithIgnoringCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    // The host: up to the path, query or fragment, after any user information.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // Cuts at the last '@': "user@host:80" leaves "host:80", and the port is cut off below to give
    // "host". An authority of ":80" ends with an empty host and is refused.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority = authority.substr(at + 1);
    }
    if (authority.empty()) {
        return false;
    }
    std::string_view host;
    // A bracketed IPv6 host has colons of its own, so it ends at the bracket: "[::1]:80" gives
    // "::1", where cutting at the first colon would give "[".
    if (authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) {
            return false;
        }
        host = authority.substr(1, close - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    return !host.empty();
}

bool URLOpener::openURL(const std::string& url) const {
    if (!canOpenURL(url)) {
        Log::line("URLOpener: only http and https addresses are opened");
        return false;
    }
    if (!launcher_ || !launcher_({std::string(kProgram), url})) {
        Log::line("URLOpener: the system's handler could not be started");
        return false;
    }
    return true;
}

bool URLOpener::spawnDetached(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return false;
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const auto& argument : arguments) {
        // The pointers borrow from `arguments`, which outlives the spawn call. The list must end
        // with a null pointer.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        return false;
    }
    // Reaped when it ends, so that no finished child lingers.
    std::thread([child] {
        int status = 0;
        // A signal can interrupt the wait, so EINTR tries again; another error ends the loop.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace kit
