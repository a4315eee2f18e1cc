/*
 * Forks the writer and has it send one byte through a pipe after each finished write, so the
 * parent counts writes by reading bytes before it kills the child.
 */
#include "tests/support/KilledWriter.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zova::test {

bool KilledWriter::runAndKill(const Write& write, std::mt19937& random) {
    int ready[2];
    if (::pipe(ready) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::close(ready[0]);
        for (int i = 0;; ++i) {
            if (!write(i)) ::_exit(2);
            const char done = 1;
            if (::write(ready[1], &done, 1) != 1) ::_exit(3);
        }
    }
    ::close(ready[1]);
    const int writes = std::uniform_int_distribution<int>(1, 4)(random);
    bool ran = true;
    for (int seen = 0; seen < writes && ran; ++seen) {
        char done = 0;
        // Gives 0 bytes once the child has exited, since the parent closed its own write end, so a
        // failed write ends the wait.
        ran = ::read(ready[0], &done, 1) == 1;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    const bool reaped = ::waitpid(child, &status, 0) == child;
    ::close(ready[0]);
    return ran && reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace zova::test
