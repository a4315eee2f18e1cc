/*
 * Runs a browser as a child process and exchanges NUL-terminated messages with it over one Unix
 * stream socket. Starting it makes a profile folder and a socket pair, forks, puts the child's end
 * on descriptors 3 and 4, and leaves the parent's end to a reader thread. Senders write to that
 * same socket under a mutex, while the reader alone receives, splits the bytes into messages and
 * calls the handlers. Teardown depends on its order: kill, shut the socket down, join the reader,
 * reap, close, delete the folder.
 */
#include "platform/web/BrowserProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace kit {
namespace {

constexpr std::size_t kBrowserReadChunk = 1 << 16;
// A message larger than this (a screencast picture is a few hundred kilobytes) ends the session.
constexpr std::size_t kBrowserMaxMessage = 64u << 20;

std::filesystem::path makeBrowserProfile(std::string& error) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "zova-web-XXXXXX").string();
    // mkdtemp replaces the six X's in place and creates the folder for this user alone, so
    // `pattern` holds the real path afterwards.
    if (!mkdtemp(pattern.data())) {
        error = std::string("web: cannot make the browser's profile folder: ") + std::strerror(errno);
        return {};
    }
    return pattern;
}

}  // namespace

std::filesystem::path BrowserProcess::findOnPath(const std::vector<std::string>& names) {
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    // The order of `names` outranks the order of the folders: a later name is tried only after
    // every folder lacked the earlier one.
    for (const auto& name : names) {
        std::size_t begin = 0;
        while (begin <= folders.size()) {
            // With no colon left, find gives npos and min turns it into the end of the string. For
            // "/a:/b" the passes cover 0 to 2 and 3 to 5, then begin is 6 and the loop ends. Empty
            // entries are skipped below.
            const std::size_t end = std::min(folders.find(':', begin), folders.size());
            const std::filesystem::path candidate = std::filesystem::path(folders.substr(begin, end - begin)) / name;
            if (end > begin && access(candidate.c_str(), X_OK) == 0) return candidate;
            begin = end + 1;
        }
    }
    return {};
}

std::unique_ptr<BrowserProcess> BrowserProcess::start(const std::filesystem::path& executable,
                                                      const std::vector<std::string>& arguments,
                                                      MessageHandler onMessage, ExitHandler onExit,
                                                      std::string& error) {
    if (executable.empty() || access(executable.c_str(), X_OK) != 0) {
        error = "web: the browser engine is not installed (" +
                (executable.empty() ? std::string("chromium-headless-shell") : executable.string()) + ")";
        return nullptr;
    }
    std::unique_ptr<BrowserProcess> process(new BrowserProcess());
    process->profile_ = makeBrowserProfile(error);
    // From here on an early return also runs the destructor, which removes the folder.
    if (process->profile_.empty()) return nullptr;

    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        error = std::string("web: cannot make the browser's pipe: ") + std::strerror(errno);
        return nullptr;
    }
    // The child's end goes to descriptors 3 and 4; keep it above them so dup2 never meets itself.
    const int childEnd = fcntl(pair[1], F_DUPFD_CLOEXEC, 10);
    close(pair[1]);
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (childEnd < 0 || devNull < 0) {
        error = "web: cannot prepare the browser's descriptors";
        close(pair[0]);
        if (childEnd >= 0) close(childEnd);
        if (devNull >= 0) close(devNull);
        return nullptr;
    }

    // Everything the child needs is made before fork: between fork and exec only async-signal-safe
    // calls are allowed in a threaded program.
    std::vector<std::string> args;
    args.push_back(executable.string());
    args.push_back("--remote-debugging-pipe");
    args.push_back("--user-data-dir=" + process->profile_.string());
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();

    const pid_t pid = fork();
    if (pid == 0) {
        // A group of its own lets the destructor reach the browser's helper processes with one
        // kill.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would ever come; a changed
        // parent id reveals that case.
        if (getppid() != parent) _exit(127);
        // Copies made by dup2 lose the close-on-exec flag, so 0 to 4 survive execv while the
        // originals close.
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
        dup2(childEnd, 3);
        dup2(childEnd, 4);
        // A signal mask is inherited through exec, so whatever the starting thread had blocked is
        // unblocked first.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(argv[0], argv.data());
        // A failed execv is not reported by start(): the exit closes the socket, and the reader
        // then calls onExit.
        _exit(127);
    }
    // The parent must drop its copy of the child's end, or recv would never see the end of the
    // stream.
    close(childEnd);
    close(devNull);
    if (pid < 0) {
        error = std::string("web: cannot start the browser engine: ") + std::strerror(errno);
        close(pair[0]);
        std::error_code ec;
        std::filesystem::remove_all(process->profile_, ec);
        return nullptr;
    }
    setpgid(pid, pid);  // also here, so that the group exists whichever side runs first
    process->pid_ = pid;
    process->socket_ = pair[0];
    // The descriptor is stored before the thread starts because read() uses it at once. The raw
    // pointer stays valid because the destructor joins the thread.
    process->reader_ = std::thread([raw = process.get(), onMessage = std::move(onMessage),
                                    onExit = std::move(onExit)]() mutable {
        raw->read(std::move(onMessage), std::move(onExit));
    });
    return process;
}

BrowserProcess::~BrowserProcess() {
    if (pid_ > 0) {
        // A negative id signals the whole group; the second kill reaches the child even if the
        // group could not be made.
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
    }
    // Shutdown wakes a reader blocked in recv. The descriptor is closed only after the join, so
    // its number cannot be reused while the reader still holds it.
    if (socket_ >= 0) shutdown(socket_, SHUT_RDWR);
    if (reader_.joinable()) reader_.join();
    if (pid_ > 0) {
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (socket_ >= 0) close(socket_);
    if (!profile_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(profile_, ec);
    }
}

bool BrowserProcess::send(const std::string& message) {
    // Held for the whole message, since one message may take several ::send calls and two senders
    // must not interleave.
    std::lock_guard lock(sendMutex_);
    std::string framed = message;
    framed.push_back('\0');
    std::size_t sent = 0;
    while (sent < framed.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the program.
        const ssize_t n = ::send(socket_, framed.data() + sent, framed.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void BrowserProcess::read(MessageHandler onMessage, ExitHandler onExit) {
    std::string buffer;
    std::string chunk(kBrowserReadChunk, '\0');
    while (true) {
        const ssize_t n = recv(socket_, chunk.data(), chunk.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Bytes kept from earlier rounds hold no NUL, so only new ones are searched. With "ab"
        // kept and "c\0de\0f" received, the search starts at 2, "abc" and "de" are delivered, and
        // "f" stays for the next round.
        const std::size_t scanFrom = buffer.size();
        buffer.append(chunk.data(), static_cast<std::size_t>(n));
        std::size_t begin = 0;
        std::size_t end = buffer.find('\0', scanFrom);
        while (end != std::string::npos) {
            onMessage(buffer.substr(begin, end - begin));
            begin = end + 1;
            end = buffer.find('\0', begin);
        }
        buffer.erase(0, begin);
        // Only the unfinished rest is measured. Leaving here also calls onExit, though the browser
        // may still run until the destructor kills it.
        if (buffer.size() > kBrowserMaxMessage) break;
    }
    onExit();
}

}  // namespace kit
