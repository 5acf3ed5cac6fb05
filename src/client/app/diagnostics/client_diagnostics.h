#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

/// How a log entry was raised.
enum class ClientLogKind : unsigned char { Error, Assert, Warning, Log, Exception };

/// A short history of the errors the client met, for the display options' diagnostics page: each error,
/// and each online failure of the fixed shape, as one stamped line, newest first, at most 24 lines, kept in
/// the preferences across runs. Free message text is never kept. Main thread.
namespace ClientDiagnostics {

/// The preference holding the history.
inline constexpr std::string_view Key = "Tarvik.Diagnostics.v1";

/// Subscribes to the host's log (once, however often it is called) and reads the stored history. A start-up
/// hook: it runs before the first scene.
void Install();
/// Stops listening to the log (tests, shutting down).
void Uninstall();
/// The log subscriber: keeps the entry's line, unless it is the same line as the last one within 10 s.
void Capture(std::optional<std::string_view> message, std::string_view stack, ClientLogKind kind);

/// Lines separated by "\n", newest first.
[[nodiscard]] const std::string& History();
void SetHistory(std::string history);

/// "Error", "Assert", "Warning", "Log" or "Exception".
[[nodiscard]] std::string_view KindName(ClientLogKind kind);

}  // namespace ClientDiagnostics
}  // namespace tarvik
