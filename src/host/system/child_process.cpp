/*
 * Runs a program through posix_spawnp with a pipe on each standard stream and follows it until it
 * ends. Start keeps the parent's end of each pipe: two threads drain output and error while Write
 * feeds the input from the caller's thread. Poll records the exit code, and Wait, Running, Kill
 * and the destructor ask it first, because a child can be reaped only once. A reader finishes when
 * its pipe reaches the end, so both are joined only after the child has ended.
 */
#include "host/system/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX leaves it undeclared

namespace tarvik {
namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

// Resets the descriptor to -1, so a second call does nothing and cannot close an unrelated file
// that was given the same number.
void CloseQuietly(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Reads lines from a pipe until its end and hands each to the handler (or drops them).
void ReadLines(int fd, const ChildProcess::LineHandler& handler) {
    // Holds an unfinished line between reads: "ab\ncd" hands over "ab" and keeps "cd" until its
    // newline or the pipe's end arrives.
    std::string pending;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        // The bytes are still read without a handler, since a full pipe would block the child in
        // its own write.
        if (!handler) {
            continue;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t start = 0;
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
            // The view points into `pending`, so it is valid only during the handler's call.
            std::string_view line(pending.data() + start, end - start);
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            handler(line);
            start = end + 1;
        }
        pending.erase(0, start);
    }
    if (handler && !pending.empty()) {
        handler(pending);
    }
    ::close(fd);
}

}  // namespace

struct ChildProcess::Impl {
    pid_t Pid = -1;
    int Input = -1;
    std::thread OutputReader;
    std::thread ErrorReader;
    // Guards ExitCode together with the waitpid call, so two threads cannot both try to reap the
    // child.
    std::mutex Mutex;
    std::optional<int> ExitCode;

    // Reaps the child without blocking; true once it has ended.
    bool Poll() {
        std::lock_guard lock(Mutex);
        // Once reaped, the pid may belong to another process, so it is not asked about again.
        if (ExitCode) {
            return true;
        }
        int status = 0;
        pid_t done = ::waitpid(Pid, &status, WNOHANG);
        if (done == Pid) {
            // An exit with 3 gives 3; an end by SIGKILL (signal 9) gives 128 + 9 = 137.
            ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            return true;
        }
        // There is no such child left to wait for, so its code is unknown; -1 still lets Wait
        // finish.
        if (done < 0 && errno == ECHILD) {
            ExitCode = -1;
            return true;
        }
        return false;
    }
};

ChildProcess::ChildProcess(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                                                  Options options, std::string& error) {
    // A write to a program that has ended must fail, not end the game.
    std::signal(SIGPIPE, SIG_IGN);
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    int errors[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* pipe : {input, output, errors}) {
            CloseQuietly(pipe[0]);
            CloseQuietly(pipe[1]);
        }
    };
    // Close-on-exec keeps the parent's ends out of the child, which would otherwise hold its own
    // input open and never see its end.
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0) {
        error = "cannot start " + program + ": " + Reason(errno);
        closeAll();
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 do not carry close-on-exec, so these three stay open in the new
    // program.
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    if (!options.Directory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, options.Directory.c_str());
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with the default SIGPIPE, as programs expect.
    sigset_t defaults;
    // An ignored signal stays ignored across exec, so the SIG_IGN set above would otherwise pass
    // to the child.
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawnp returns its error number instead of setting errno.
    if (spawned != 0) {
        error = "cannot start " + program + ": " + Reason(spawned);
        closeAll();
        return nullptr;
    }
    // The child's ends must be closed here too: while the parent holds a write end, the reader on
    // that pipe never sees its end.
    CloseQuietly(input[0]);
    CloseQuietly(output[1]);
    CloseQuietly(errors[1]);

    auto impl = std::make_unique<Impl>();
    impl->Pid = pid;
    impl->Input = input[1];
    impl->OutputReader = std::thread(ReadLines, output[0], std::move(options.OnOutputLine));
    impl->ErrorReader = std::thread(ReadLines, errors[0], std::move(options.OnErrorLine));
    return std::unique_ptr<ChildProcess>(new ChildProcess(std::move(impl)));
}

// The kill comes before the joins, because the readers wait for the child's ends to close. The
// blocking waitpid leaves no zombie, and a thread destroyed while joinable would terminate the
// game.
ChildProcess::~ChildProcess() {
    CloseInput();
    if (!_impl->Poll()) {
        Kill();
        int status = 0;
        ::waitpid(_impl->Pid, &status, 0);
    }
    if (_impl->OutputReader.joinable()) {
        _impl->OutputReader.join();
    }
    if (_impl->ErrorReader.joinable()) {
        _impl->ErrorReader.join();
    }
}

bool ChildProcess::Write(const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        if (_impl->Input < 0) {
            return false;
        }
        ssize_t wrote = ::write(_impl->Input, bytes, size);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;  // EPIPE: the program has closed its input
        }
        // A pipe may take only part of the data, so the loop goes on with the rest.
        bytes += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

void ChildProcess::CloseInput() {
    CloseQuietly(_impl->Input);
}

// Polls with pauses of 1, 2, 4, 8, 16 and then 20 ms, each cut to the time left. A timeout of 0
// checks once. After a timeout the program keeps running and Wait may be called again.
std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    while (!_impl->Poll()) {
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    // The program has ended: its output is complete once the readers reach the pipes' ends.
    if (_impl->OutputReader.joinable()) {
        _impl->OutputReader.join();
    }
    if (_impl->ErrorReader.joinable()) {
        _impl->ErrorReader.join();
    }
    std::lock_guard lock(_impl->Mutex);
    return _impl->ExitCode;
}

bool ChildProcess::Running() {
    return !_impl->Poll();
}

// Only sends the signal; a later Poll or the destructor reaps the child.
void ChildProcess::Kill() {
    if (!_impl->Poll()) {
        ::kill(_impl->Pid, SIGKILL);
    }
}

int ChildProcess::Pid() const {
    return _impl->Pid;
}

}  // namespace tarvik
