#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

/// Reduces one log entry to the short line the diagnostics history keeps: an exception's bare type name and
/// the first stack frame of the game's own code, or an online operation with its failure. Nothing else of a
/// message is ever kept.
namespace ClientLogEntry {

/// The most lines the history holds.
inline constexpr int Capacity = 24;

/// The line for an entry of a kind ("Error", "Assert", "Warning", "Log", "Exception"), or none.
[[nodiscard]] std::optional<std::string> Describe(std::optional<std::string_view> message, std::string_view stack,
                                                  std::string_view kind);
/// The history with the line in front, newest first, at most Capacity lines.
[[nodiscard]] std::string Prepend(std::string_view line, std::string_view history);

}  // namespace ClientLogEntry
}  // namespace tarvik
