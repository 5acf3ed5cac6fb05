#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

/// A program started with an argument vector (never through a shell), its standard input, output
/// and error on pipes. A write to a program that has gone fails instead of ending the game (SIGPIPE
/// is ignored). Destroying it closes the input, kills the program when it still runs, and reaps it.
class ChildProcess {
public:
    /// Called on a reader thread for each line of output (without the line end); keep it thread-safe.
    using LineHandler = std::function<void(std::string_view line)>;

    struct Options {
        LineHandler OnOutputLine;  // none: the output is read and dropped
        LineHandler OnErrorLine;
        /// Working folder; empty for the game's own.
        std::string Directory;
    };

    /// Starts `program` (a path, or a name looked up in PATH) with `args` (without the program's name).
    /// None, with a one-line `error`, when it cannot be started.
    [[nodiscard]] static std::unique_ptr<ChildProcess> Start(const std::string& program,
                                                             const std::vector<std::string>& args, Options options,
                                                             std::string& error);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Writes all bytes to the standard input, blocking while the pipe is full; false when it is closed.
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    /// Closes the standard input (the program sees its end).
    void CloseInput();

    /// Waits up to `timeout` for the program to end; its exit code (128 + signal when killed), or none.
    [[nodiscard]] std::optional<int> Wait(std::chrono::milliseconds timeout);
    [[nodiscard]] bool Running();
    /// Ends the program at once (SIGKILL).
    void Kill();
    [[nodiscard]] int Pid() const;

private:
    struct Impl;
    explicit ChildProcess(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace tarvik
