// The client's start-up, as whole processes.
//
// 1. Cold start to the first drawn frame of the sign-in screen: `zova --headless --snapshot FILE`
//    (start, read the settings, set up the platform, launch and draw the first frame) next to
//    zova_startup_bare, which starts the platform and draws one empty frame the same way. Both run
//    against the sandbox in-process, on a warm disk cache, in interleaved rounds (PairedRatio on
//    real time). Each run is timed from its start until its frame log (ZOVA_FRAME_LOG, a pipe
//    here) reports the first frame drawn: the PNG encoding of the snapshot and the process's exit
//    come after and are left out of both sides. The goal is the client's time at most 1.25 times
//    the bare process's.
// 2. The client's peak resident memory over a session that signs in and visits every tab (an
//    automation script), read from the finished process; the goal is at most 75 MB.
// 3. No growth: sessions that go once and 15 times through a round (bench/rounds: every tab and
//    the CRM tab's public pool for the CRM layout, every tab and the price query for the plus-menu
//    layout); the peak after 15 rounds must stay within 3 % of the peak after one.
// The programs' own output goes to a log in the run's temporary folder, kept when a run failed.
#include "bench/PairedRatio.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/host/HostOptions.h"
#include "sandbox/SandboxServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

constexpr double kFirstFrameRatioGoal = 1.25;
constexpr double kResidentGoalMegabytes = 75;

constexpr int kGrowthRounds = 15;
constexpr double kGrowthGoal = 0.03;

// Where the started programs write their output and log (appended to one file), so that the
// bench's own lines stay readable.
class ChildOutput {
public:
    explicit ChildOutput(const std::filesystem::path& file) {
        ::posix_spawn_file_actions_init(&actions_);
        ::posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO);
    }
    ChildOutput(const ChildOutput&) = delete;
    ChildOutput& operator=(const ChildOutput&) = delete;
    ~ChildOutput() { ::posix_spawn_file_actions_destroy(&actions_); }

    const posix_spawn_file_actions_t* actions() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

// Starts a program; its process id, or -1.
pid_t startProcess(const std::vector<std::string>& arguments, const ChildOutput& output) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], output.actions(), nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// Waits for a started program; its peak resident size in kB, or -1 when it did not end well.
long finishProcess(pid_t pid) {
    if (pid < 0) return -1;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

long runProcess(const std::vector<std::string>& arguments, const ChildOutput& output) {
    return finishProcess(startProcess(arguments, output));
}

// Runs of a program timed to its first drawn frame: each run starts the program with its frame
// log written to a pipe and returns once the log's first frame line has come; the program is then
// stopped and, outside the timed part, waited for.
class FirstFrameRuns {
public:
    FirstFrameRuns(std::vector<std::string> arguments, const ChildOutput& output)
        : arguments_(std::move(arguments)), output_(output) {}

    // Starts the program `iterations` times, one after the other, each until its first frame.
    void run(std::int64_t iterations) {
        for (std::int64_t i = 0; i < iterations; ++i) {
            const pid_t pid = startUntilFirstFrame();
            if (pid < 0) {
                failed_ = true;
                return;
            }
            started_.push_back(pid);
        }
    }

    void reap() {
        for (const pid_t pid : started_) {
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        started_.clear();
    }

    bool failed() const { return failed_; }

private:
    // The program's process id once it has drawn its first frame; -1 when it ended or took more
    // than a minute without one.
    pid_t startUntilFirstFrame() const {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
        // The child inherits the write end under its own number and opens it by name.
        ::fcntl(ends[1], F_SETFD, 0);
        const std::string logVariable =
            std::string(kit::HostOptions::kFrameLogVariable) + "=/dev/fd/" + std::to_string(ends[1]);
        std::vector<char*> environment;
        const std::string prefix = std::string(kit::HostOptions::kFrameLogVariable) + "=";
        for (char** entry = environ; *entry; ++entry) {
            if (!std::string_view(*entry).starts_with(prefix)) environment.push_back(*entry);
        }
        environment.push_back(const_cast<char*>(logVariable.c_str()));
        environment.push_back(nullptr);
        std::vector<char*> argv;
        for (const auto& argument : arguments_) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid_t pid = -1;
        const bool started =
            ::posix_spawn(&pid, argv[0], output_.actions(), nullptr, argv.data(), environment.data()) == 0;
        ::close(ends[1]);
        const bool drawn = started && firstFrameLogged(ends[0]);
        ::close(ends[0]);
        if (!started) return -1;
        ::kill(pid, SIGKILL);
        if (!drawn) {
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        return pid;
    }

    // Reads the frame log up to the end of its second line (the first is the header).
    static bool firstFrameLogged(int fd) {
        int lines = 0;
        char buffer[512];
        while (lines < 2) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 60'000) <= 0) return false;
            const ssize_t count = ::read(fd, buffer, sizeof buffer);
            if (count <= 0) return false;
            lines += static_cast<int>(std::count(buffer, buffer + count, '\n'));
        }
        return true;
    }

    std::vector<std::string> arguments_;
    const ChildOutput& output_;
    std::vector<pid_t> started_;
    bool failed_ = false;
};

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A script that signs in with `signIn` and then goes `rounds` times through `round`.
std::filesystem::path roundsScript(const std::filesystem::path& folder, const std::string& signIn,
                                   const std::string& round, int rounds) {
    const auto file = folder / (std::filesystem::path(round).stem().string() + "-" + std::to_string(rounds) + ".zscript");
    std::ofstream out(file);
    const std::filesystem::path source(ZOVA_SOURCE_DIR);
    out << fileText(source / "bench" / "frames" / signIn);
    for (int i = 0; i < rounds; ++i) out << fileText(source / "bench" / "rounds" / round);
    return file;
}

}  // namespace

int main() {
    // A folder of this run's own, so that two runs at once keep apart.
    std::string folderName = (std::filesystem::temp_directory_path() / "zova-bench-startup-XXXXXX").string();
    if (::mkdtemp(folderName.data()) == nullptr) {
        std::fprintf(stderr, "bench_startup: cannot make a folder in %s\n",
                     std::filesystem::temp_directory_path().c_str());
        return 1;
    }
    const std::filesystem::path folder(folderName);
    const ChildOutput output(folder / "clients.log");
    bool measured = true;
    kit::Log::setSink([](std::string_view) {});

    sandbox::SandboxServer::Options options;
    options.stateFolder = folder / "sandbox";
    sandbox::SandboxServer server(std::move(options));
    std::string error;
    const auto settings = folder / "settings.json";
    if (!server.start(error) || !server.writeClientSettings(settings, error)) {
        std::fprintf(stderr, "bench_startup: %s\n", error.c_str());
        return 1;
    }
    kit::Log::setSink({});

    const std::string zova = ZOVA_CLIENT_BINARY;
    const std::string bare = ZOVA_BARE_BINARY;
    const std::string frame = (folder / "frame.png").string();
    const std::vector<std::string> client{zova, "--settings", settings.string(), "--data-dir", (folder / "data").string(),
                                          "--headless", "--snapshot", frame};
    const std::vector<std::string> baseline{bare, "--headless", "--snapshot", frame};
    // Warm the disk cache and the data folder.
    if (runProcess(client, output) < 0 || runProcess(baseline, output) < 0) {
        std::fprintf(stderr, "bench_startup: a process did not end well (its output: %s)\n",
                     (folder / "clients.log").c_str());
        return 1;
    }

    FirstFrameRuns clientRuns(client, output);
    FirstFrameRuns baselineRuns(baseline, output);
    const auto work = [](FirstFrameRuns& runs) {
        return PairedRatio::Work{[&runs](std::int64_t iterations) { runs.run(iterations); }, {}, [&runs] { runs.reap(); }};
    };
    PairedRatio::Options pairing;
    pairing.clock = PairedRatio::Clock::Real;
    pairing.roundTime = std::chrono::milliseconds(300);
    pairing.rounds = 31;
    const auto result = PairedRatio(pairing).measure(work(clientRuns), work(baselineRuns));
    if (clientRuns.failed() || baselineRuns.failed()) {
        std::printf("cold start to the first frame: not measured (a process drew no frame)\n");
        measured = false;
    } else {
        std::printf("cold start to the sign-in screen's first frame: %.1f ms, bare process to one empty frame: %.1f ms\n",
                    result.variantSeconds * 1000, result.baselineSeconds * 1000);
        std::printf("  client/bare ratio %s; within %.2f: %s\n", result.withSpread().c_str(), kFirstFrameRatioGoal,
                    result.verdict(kFirstFrameRatioGoal));
    }

    const std::filesystem::path script = std::filesystem::path(ZOVA_SOURCE_DIR) / "bench" / "visit-every-tab.zscript";
    const long residentKb = runProcess({zova, "--settings", settings.string(), "--data-dir", (folder / "data").string(),
                                        "--headless", "--script", script.string()},
                                       output);
    if (residentKb < 0) {
        std::printf("resident memory after sign-in and every tab: not measured (the script failed)\n");
        measured = false;
    } else {
        const double megabytes = static_cast<double>(residentKb) / 1024;
        std::printf("resident memory after sign-in and every tab: %.1f MB (peak); within %.0f MB: %s\n", megabytes,
                    kResidentGoalMegabytes, megabytes <= kResidentGoalMegabytes ? "met" : "MISSED");
    }

    // Every session signs in afresh, in its own data folder; the two sessions of a layout run at
    // once. With all four at once, the peaks moved apart by up to 5.5 % from run to run (answers
    // come later; a loading overlay that shows holds its backdrop while it does), more than the
    // growth looked for.
    struct Growth {
        const char* title;
        const char* signIn;
        const char* round;
        pid_t once = -1;
        pid_t repeated = -1;
    };
    Growth growths[] = {{"every tab and the CRM pool", "signed-in.zscript", "crm-round.zscript"},
                        {"every tab and the price query", "signed-in-plus.zscript", "plus-round.zscript"}};
    const auto session = [&](const Growth& growth, int rounds) {
        const auto data = folder / ("data-" + std::filesystem::path(growth.round).stem().string() + "-" + std::to_string(rounds));
        return startProcess({zova, "--settings", settings.string(), "--data-dir", data.string(), "--headless", "--script",
                             roundsScript(folder, growth.signIn, growth.round, rounds).string()},
                            output);
    };
    for (Growth& growth : growths) {
        growth.once = session(growth, 1);
        growth.repeated = session(growth, kGrowthRounds);
        const long onceKb = finishProcess(growth.once);
        const long repeatedKb = finishProcess(growth.repeated);
        if (onceKb <= 0 || repeatedKb < 0) {
            std::printf("resident memory over %d rounds of %s: not measured (a script failed)\n", kGrowthRounds,
                        growth.title);
            measured = false;
            continue;
        }
        const double growthRatio = static_cast<double>(repeatedKb - onceKb) / static_cast<double>(onceKb);
        std::printf("resident memory over rounds of %s: %.1f MB after one, %.1f MB after %d (peak), %+.1f %%; "
                    "within %.0f %%: %s\n",
                    growth.title, static_cast<double>(onceKb) / 1024, static_cast<double>(repeatedKb) / 1024,
                    kGrowthRounds, growthRatio * 100, kGrowthGoal * 100, growthRatio <= kGrowthGoal ? "met" : "MISSED");
    }
    server.stop();
    if (!measured) {
        std::printf("the clients' output is kept in %s\n", (folder / "clients.log").c_str());
        return 0;
    }
    std::filesystem::remove_all(folder);
    return 0;
}
