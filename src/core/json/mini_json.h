#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_value.h"

namespace tarvik {

/// The JSON reader of every document of the game. Lenient where the exchanged formats are
/// (leading zeros, raw control characters, blanks inside \u escapes, repeated keys).
namespace MiniJson {

/// Deepest nesting accepted: the top-level value is at depth 0.
inline constexpr int MaxDepth = 64;

/// Most values a document may hold, each member name counted as one more. A parsed value costs some 50 bytes
/// however short its text ("0," or "{}"), so this bounds what any text costs to parse; the largest documents the
/// game writes (the battle state or compiled map of a 50,000-cell map) hold about a third of it.
inline constexpr int64_t MaxValues = 1'000'000;

/// The value of the whole text; throws FormatError "<reason> at position <n>", the position in UTF-16 units.
/// A text past MaxValues throws DocumentTooLargeError "Too many values at position <n>", at the value or member
/// name that passes it.
[[nodiscard]] JsonValue Parse(std::string_view text);
/// As Parse; an absent text throws FormatError "JSON text is null".
[[nodiscard]] JsonValue Parse(const std::optional<std::string_view>& text);
// Without these a literal or a std::string would fit both overloads above.
// A null pointer is an absent text.
[[nodiscard]] inline JsonValue Parse(const char* text) {
    return text != nullptr ? Parse(std::string_view(text)) : Parse(std::optional<std::string_view>());
}
[[nodiscard]] inline JsonValue Parse(const std::string& text) {
    return Parse(std::string_view(text));
}

}  // namespace MiniJson
}  // namespace tarvik
