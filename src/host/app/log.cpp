/*
 * Echoes log lines to standard error on the calling thread and raises them to subscribers on the
 * main thread. Write raises a line directly when it can; otherwise it queues the line under the
 * mutex, and DeliverPending empties the queue later. Raising marks that subscribers are being
 * called, so a line logged by one of them is queued and not raised inside the other. The exception
 * helpers turn what was thrown into text and end in Write as errors.
 */
#include "host/app/log.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "host/async/main_thread.h"

namespace tarvik::Log {
namespace {

struct Pending {
    LogLevel Level;
    std::string Message;
};

struct LogState {
    Event<LogLevel, std::string_view> Lines;
    std::mutex Mutex;
    std::vector<Pending> Queue;  // lines from other threads, and from inside a subscriber
    std::atomic<bool> Echo{true};
    // Belongs to the main thread, so it needs no lock: Write tests the thread first and does not
    // read it on any other.
    bool Raising = false;
};

LogState& State() {
    static LogState state;
    return state;
}

void Echo(LogLevel level, std::string_view message) {
    std::string line;
    // Ten bytes cover the longest prefix, "warning: " with 9, and the line break.
    line.reserve(message.size() + 10);
    if (level == LogLevel::Warning) {
        line += "warning: ";
    } else if (level == LogLevel::Error) {
        line += "error: ";
    }
    line += message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free(demangled);  // NOLINT(cppcoreguidelines-no-malloc): the demangler allocates with malloc
    // The last name outside any template arguments.
    int depth = 0;
    // Moves past each colon outside angle brackets: "std::runtime_error" ends with start at 5 and
    // gives "runtime_error", while the inner colons of "ns::Box<std::string>" are passed over,
    // giving "Box<std::string>".
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') {
            ++depth;
        } else if (name[i] == '>') {
            --depth;
        } else if (depth == 0 && name[i] == ':') {
            start = i + 1;
        }
    }
    return name.substr(start);
}

}  // namespace

void Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    if (state.Echo.load(std::memory_order_relaxed)) {
        Echo(level, message);
    }
    if (!MainThread::IsCurrent() || state.Raising) {
        std::lock_guard lock(state.Mutex);
        state.Queue.push_back({level, std::string(message)});
        return;
    }
    // Lines queued earlier go out first, so subscribers see them before this one.
    DeliverPending();
    state.Raising = true;
    try {
        state.Lines.Raise(level, message);
    } catch (...) {
        // A subscriber that throws cannot be told through the log; the line has been echoed.
    }
    state.Raising = false;
    DeliverPending();
}

void Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

std::string Describe(const std::exception& error) {
    return TypeName(typeid(error)) + ": " + error.what();
}

void Exception(const std::exception& error) {
    Error(Describe(error));
}

// Must run inside a catch block: the bare throw raises the exception in hand again, and with none
// in hand it ends the process.
void CurrentException() {
    try {
        throw;
    } catch (const std::exception& error) {
        Exception(error);
    } catch (...) {
#ifdef TARVIK_WEB
        // The web's exception runtime keeps no type of what was thrown.
        std::type_info* type = nullptr;
#else
        std::type_info* type = abi::__cxa_current_exception_type();
#endif
        Error((type != nullptr ? TypeName(*type) : std::string("unknown")) + ": (not a standard exception)");
    }
}

Subscription Subscribe(std::function<void(LogLevel, std::string_view)> handler) {
    return State().Lines.Subscribe(std::move(handler));
}

void DeliverPending() {
    LogState& state = State();
    if (state.Raising) {
        return;
    }
    for (;;) {
        std::vector<Pending> lines;
        {
            std::lock_guard lock(state.Mutex);
            if (state.Queue.empty()) {
                return;
            }
            // The batch is taken out under the lock and raised without it, because a subscriber
            // that logs comes back through Write and locks the same mutex. What it adds is picked
            // up by the next turn of the loop.
            lines.swap(state.Queue);
        }
        state.Raising = true;
        for (const Pending& line : lines) {
            try {
                state.Lines.Raise(line.Level, line.Message);
            } catch (...) {
                // As above: nowhere left to report it.
            }
        }
        state.Raising = false;
    }
}

void SetEcho(bool on) {
    State().Echo.store(on, std::memory_order_relaxed);
}

}  // namespace tarvik::Log
