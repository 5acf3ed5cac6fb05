/*
 * Starts a program through a double fork and reports whether it began, or hands the request to a
 * replacement when one is set. The intermediate child exits at once and is reaped here, while the
 * grandchild becomes the program. An empty result means success.
 */
#include "host/system/program_launcher.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvik::ProgramLauncher {

namespace {

using Starter = std::function<std::string(const std::string&, const std::vector<std::string>&, const std::string&)>;

Starter& Replacement() {
    static Starter starter;
    return starter;
}

// The program runs as a grandchild in a session of its own, so it is neither a zombie of ours nor ended with us; a
// close-on-exec pipe tells whether the exec itself succeeded.
std::string SpawnDetached(const std::string& program, const std::vector<std::string>& args,
                          const std::string& workingDir) {
    // The argument pointers refer into these copies, so the vector must not change once they are
    // taken. The program's path is argument 0, and the null ends the list. All this is built
    // before the fork, leaving no allocation to the child.
    std::vector<std::string> owned{program};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(owned.size() + 1);
    for (std::string& arg : owned) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return std::string("cannot start ") + program + ": " + std::strerror(errno);
    }
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        return std::string("cannot start ") + program + ": " + std::strerror(error);
    }
    if (child == 0) {
        close(report[0]);
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            int error = 0;
            if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) {
                error = errno;
            } else {
                execv(program.c_str(), argv.data());
                error = errno;
            }
            const ssize_t written = write(report[1], &error, sizeof error);
            static_cast<void>(written);
            // Unlike exit, this skips exit handlers and does not flush stdio buffers copied from
            // the parent.
            _exit(127);
        }
        if (grandchild < 0) {
            const int error = errno;
            const ssize_t written = write(report[1], &error, sizeof error);
            static_cast<void>(written);
        }
        _exit(0);
    }
    // While this write end stayed open, the read below could never see the end of the pipe.
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    // Waits until exec closes the pipe, which reads as 0 bytes and means success, or until a whole
    // errno value arrives.
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        return std::string("cannot start ") + program + ": " + std::strerror(error);
    }
    return "";
}

}  // namespace

std::string StartDetached(const std::string& program, const std::vector<std::string>& args,
                          const std::string& workingDir) {
    if (Replacement()) {
        return Replacement()(program, args, workingDir);
    }
    return SpawnDetached(program, args, workingDir);
}

void SetStarter(Starter starter) {
    Replacement() = std::move(starter);
}

}  // namespace tarvik::ProgramLauncher
