/*
 * Catches a fixed set of fatal signals and writes one text report before the process ends. start()
 * does the work that allocates: it checks and stores the folder, builds the header text and saves
 * the previous signal actions in one shared state object. handleSignal later only reads that text,
 * has writeReport put it in a new file with the signal and the stack, then restores the earlier
 * action and raises the signal again. The order inside start() matters, because a signal may
 * arrive as soon as the first handler is installed.
 */
#include "platform/services/CrashReporter.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <ctime>
#include <string>

namespace kit {

namespace {

constexpr std::array kSignals{SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kMaxFrames = 64;

// What the handler needs, made before any crash: a handler may only use async-signal-safe calls.
struct ReportState {
    // Set once by start() and never cleared, so the folder and header are written by a single
    // caller.
    std::atomic<bool> started{false};
    char folder[4096] = {};
    char header[2048] = {};
    // The header is written by length, so it needs no terminating zero and may fill its whole
    // buffer.
    std::size_t headerLength = 0;
    // Entry i belongs to kSignals[i]; start() and handleSignal both rely on the shared index.
    struct sigaction previous[kSignals.size()] = {};
    std::atomic<bool> writing{false};
};

// The first call constructs the object. start() makes that call before it installs a handler, so
// the handler never has to construct it.
ReportState& state() {
    static ReportState instance;
    return instance;
}

// Appends the decimal digits of a number (no allocation, no locale).
char* appendNumber(char* out, const char* end, long long value) {
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    // Subtracting in unsigned arithmetic gives the magnitude of the lowest long long too, which
    // plain negation would overflow.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                            : static_cast<unsigned long long>(value);
    // Digits come out lowest first and are copied back in reverse: 120 is stored as 0, 2, 1 and
    // written as 120. The do loop runs at least once, so zero gives "0".
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0 && n < 23);
    if (negative && out < end) *out++ = '-';
    while (n > 0 && out < end) *out++ = digits[--n];
    return out;
}

// Stops at end without adding a terminator; the caller keeps room for one if it needs it.
char* appendText(char* out, const char* end, const char* text) {
    while (*text && out < end) *out++ = *text++;
    return out;
}

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0) {
            return;
        }
        // A write may take fewer bytes than asked, so the next round continues after those already
        // written.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

const char* signalName(int signal) {
    switch (signal) {
        case SIGABRT: return "SIGABRT (abort)";
        case SIGSEGV: return "SIGSEGV (bad memory access)";
        case SIGBUS: return "SIGBUS (bad memory access)";
        case SIGFPE: return "SIGFPE (floating point fault)";
        case SIGILL: return "SIGILL (illegal instruction)";
        default: return "signal";
    }
}

void writeReport(int signal) {
    ReportState& s = state();
    char path[4200];
    char* p = path;
    // One byte is held back for the terminating zero. A folder of at most 4095 characters still
    // leaves room for the file name.
    const char* end = path + sizeof(path) - 1;
    p = appendText(p, end, s.folder);
    p = appendText(p, end, "/crash-");
    p = appendNumber(p, end, static_cast<long long>(::time(nullptr)));
    p = appendText(p, end, "-");
    p = appendNumber(p, end, static_cast<long long>(::getpid()));
    p = appendText(p, end, ".txt");
    *p = '\0';

    // O_EXCL makes the open fail rather than overwrite a report with the same second and process
    // id.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    writeAll(fd, s.header, s.headerLength);
    // The line is built in a stack buffer, since allocating could deadlock if the signal
    // interrupted the allocator.
    char line[128];
    char* l = line;
    const char* lineEnd = line + sizeof(line) - 1;
    l = appendText(l, lineEnd, "Signal: ");
    l = appendNumber(l, lineEnd, signal);
    l = appendText(l, lineEnd, " ");
    l = appendText(l, lineEnd, signalName(signal));
    l = appendText(l, lineEnd, "\nStack:\n");
    writeAll(fd, line, static_cast<std::size_t>(l - line));
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    ::fsync(fd);
    ::close(fd);
}

void handleSignal(int signal) {
    ReportState& s = state();
    // One report, even when the report itself faults.
    if (!s.writing.exchange(true)) {
        writeReport(signal);
    }
    // The earlier action must be back before the raise, so that the raised signal reaches it and
    // the process ends as it would have without the reporter. The signal is blocked while its own
    // handler runs, so the raised one is delivered after the return.
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (kSignals[i] == signal) {
            ::sigaction(signal, &s.previous[i], nullptr);
        }
    }
    ::raise(signal);
}

}  // namespace

std::filesystem::path CrashReporter::defaultFolder() {
    return Runtime::current().dataFolder().library() / "CrashReports";
}

bool CrashReporter::start(std::string_view appIdentifier) {
    if (!Runtime::exists()) {
        Log::line("CrashReporter: no runtime; not started");
        return false;
    }
    return start(appIdentifier, defaultFolder());
}

bool CrashReporter::start(std::string_view appIdentifier, const std::filesystem::path& folder) {
    ReportState& s = state();
    // A cheap early refusal; the exchange further down is what decides between two threads
    // starting at once.
    if (appIdentifier.empty() || s.started) {
        return false;
    }
    const std::string folderText = folder.string();
    // A length equal to the buffer size is refused as well, because the copy includes the
    // terminating zero. Failing here leaves started false, so a later call with another folder can
    // succeed.
    if (folderText.empty() || folderText.size() >= sizeof(s.folder) || !Files::createDirectories(folder)) {
        Log::line("CrashReporter: the report folder cannot be made; not started");
        return false;
    }
    if (s.started.exchange(true)) {
        return false;
    }
    std::memcpy(s.folder, folderText.c_str(), folderText.size() + 1);

    std::string header = "Crash report\nApplication identifier: " + std::string(appIdentifier) + "\n";
    if (Runtime::exists()) {
        const auto& info = Runtime::current().bundle().info();
        header += "Bundle: " + info.identifier + " " + info.shortVersion + " (" + info.version + ")\n";
    }
    // A very long identifier or bundle text is cut to the buffer size, not refused.
    header.resize(std::min(header.size(), sizeof(s.header)));
    std::memcpy(s.header, header.data(), header.size());
    s.headerLength = header.size();

    // The unwinder loads on first use; load it now, not inside a handler.
    void* frames[1];
    ::backtrace(frames, 1);

    struct sigaction action = {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND returns the signal to its default action on entry to the handler.
    action.sa_flags = SA_RESETHAND;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], &action, &s.previous[i]);
    }
    return true;
}

bool CrashReporter::isStarted() {
    return state().started;
}

}  // namespace kit
