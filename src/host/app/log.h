#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "host/app/event.h"

namespace tarvik {

enum class LogLevel : unsigned char { Info, Warning, Error };

/// The one log. Lines go to standard error at once; subscribers are called on the main thread,
/// in order (a line logged on another thread reaches them at the start of the next frame).
namespace Log {

void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Write(LogLevel level, std::string_view message);

/// Logs an exception that escaped a callback as an error "TypeName: message".
void Exception(const std::exception& error);
/// The same for whatever is being handled in a catch block (also a non-standard exception).
void CurrentException();
/// Runs a callback; what escapes it is logged as by CurrentException and the caller goes on.
template <class F>
void Guarded(F&& callback) {
    try {
        callback();
    } catch (...) {
        CurrentException();
    }
}
/// "TypeName: message", the type without its namespaces.
[[nodiscard]] std::string Describe(const std::exception& error);

[[nodiscard]] Subscription Subscribe(std::function<void(LogLevel, std::string_view)> handler);

/// Delivers lines logged on other threads to the subscribers. Called by the frame; main thread only.
void DeliverPending();

/// Keeps the lines off standard error (tests that provoke errors on purpose). On by default.
void SetEcho(bool on);

}  // namespace Log
}  // namespace tarvik
