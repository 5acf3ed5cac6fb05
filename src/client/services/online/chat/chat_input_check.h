#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

/// Tidies and checks a chat text before it is sent.
namespace ChatInputCheck {
inline constexpr std::string_view TooLong = "CHAT_TEXT_TOO_LONG";
inline constexpr std::string_view Empty = "CHAT_TEXT_EMPTY";
/// The normalised text, or none with the refusal code in `errorCode` (120 code points, 1000 UTF-16 units).
[[nodiscard]] std::optional<std::string> Normalize(std::optional<std::string_view> raw, std::string& errorCode);
/// Unicode scalars of the text.
[[nodiscard]] int CodePoints(std::string_view s);
}  // namespace ChatInputCheck

}  // namespace tarvik
