#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kit {

// A browser started as a child process and spoken to over its debugging pipe: NUL-terminated
// JSON messages, read by the browser from descriptor 3 and written by it to descriptor 4 (here one
// socket serves both). A reader thread hands each message to `onMessage` and, once the browser has
// closed its end (it exited or crashed), calls `onExit` once; both run on the reader thread.
//
// The child never outlives this object: it dies with the thread that started it (the parent-death
// signal), and the destructor kills its whole process group and reaps it. Each process has its own
// profile folder, made here and removed when the process is gone.
class BrowserProcess {
public:
    using MessageHandler = std::function<void(std::string message)>;
    using ExitHandler = std::function<void()>;

    // Starts `executable` with `arguments` (a --user-data-dir and the pipe switch are added).
    // Nothing, with `error` set to one line, when it cannot be started.
    static std::unique_ptr<BrowserProcess> start(const std::filesystem::path& executable,
                                                 const std::vector<std::string>& arguments, MessageHandler onMessage,
                                                 ExitHandler onExit, std::string& error);
    ~BrowserProcess();
    BrowserProcess(const BrowserProcess&) = delete;
    BrowserProcess& operator=(const BrowserProcess&) = delete;

    // Sends one message; false when the browser is gone. Any thread.
    bool send(const std::string& message);

    pid_t pid() const { return pid_; }
    const std::filesystem::path& profileFolder() const { return profile_; }

    // The first executable of `names` found on $PATH, if any.
    static std::filesystem::path findOnPath(const std::vector<std::string>& names);

private:
    BrowserProcess() = default;
    void read(MessageHandler onMessage, ExitHandler onExit);

    pid_t pid_ = -1;
    int socket_ = -1;
    std::filesystem::path profile_;
    std::mutex sendMutex_;
    std::thread reader_;
};

}  // namespace kit
